// The host interface through the headless host: the synchronous handshake, the display transfer
// and its changed-area copy, pixels sent straight to the host, the key source, the clock, the
// user folders and the blinking cursor's painter.
#include "base/host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/timers.h"

namespace {

// Equal when the id and all four arguments match. Unused arguments count too, which is why
// expected messages below are written out with their trailing zeros, as in {24, 47, 0, 0}.
bool same(const HostMessage& a, const HostMessage& b) {
    if (a.id != b.id) return false;
    for (int i = 0; i < 4; ++i) {
        if (a.args[i] != b.args[i]) return false;
    }
    return true;
}

// Runs work on a calculator thread of its own while this thread serves the host's messages, as a
// window thread does, with the host's log emptied first; answers the round trips it cost.
uint64_t serve_calculator(HeadlessHost& host, const std::function<void()>& work) {
    // The table tests call this once per case and count keys_taken() afterwards, so they rely on
    // this call emptying the taken keys along with the log.
    host.clear_log();
    // The round-trip counter runs on from test to test, so the cost is the difference between two
    // readings.
    const uint64_t before = host_round_trips();
    std::atomic<bool> done{false};
    std::thread calculator([&] {
        work();
        done.store(true);
    });
    // A send from the calculator thread blocks until it is served here, so this loop has to run
    // for as long as the work does. How many messages will come is not known beforehand, and there
    // may be none, hence polling the count instead of waiting for the next message.
    while (!done.load()) {
        if (host.posted_unserved() > 0) {
            (void)host.serve_next();
        } else {
            std::this_thread::yield();
        }
    }
    // Joined before the second reading of the counter, so that everything the work did is counted,
    // and before the thread object goes out of scope, which would end the process if it were still
    // joinable.
    calculator.join();
    return host_round_trips() - before;
}

// The ids of the messages the host handled, in order.
std::vector<int32_t> handled_ids(const HeadlessHost& host) {
    std::vector<int32_t> ids;
    for (const HostMessage& m : host.log()) ids.push_back(m.id);
    return ids;
}

// The host, the display and the timers keep their state for the whole process. It is reset on both
// sides of each test, so that a test neither inherits an attached host or a changed area nor
// leaves one behind.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_reset();
        disp_reset();
        timers_reset();
    }
    void TearDown() override {
        host_reset();
        disp_reset();
        timers_reset();
    }
};

// ---- Handshake ----------------------------------------------------------------------------

TEST_F(HostTest, WithoutAHostEveryRequestReturnsAtOnce) {
    EXPECT_EQ(host_attached(), nullptr);
    // 0 is the answer of a send that no host handled; a handled refresh answers 1.
    EXPECT_EQ(host_send(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {}}), 0);
    lcd_request_full_update();
    lcd_request_rows_update(0, 215);
    lcd_put_pixel(1, 2, 0x1234);
    lcd_flush_dirty_rect();
    host_report_key_queue_empty(3, 2);
    EXPECT_FALSE(host_timer_set(1004, 10));
    EXPECT_TRUE(host_user_folder().empty());
    EXPECT_TRUE(host_storage_root().empty());
    // The process's own clocks stand in.
    const uint32_t a = host_tick_count_ms();
    const uint32_t b = host_tick_count_ms();
    // The unsigned difference stays right when the 32-bit counter wraps: from 0xFFFFFFF0 to 0x10
    // it is 0x20. A result in the upper half would mean that the second reading lies before the
    // first.
    EXPECT_LT(b - a, 0x80000000u);
    // The real calendar cannot be predicted, so it is held against a lower bound, which a clock
    // counting from zero would miss.
    EXPECT_GT(host_calendar_time_s(), 1'600'000'000);
}

// Each test builds the host it examines, not the screen tests' fixture (testsupport/
// screen_fixture.h): the host itself is under test here, below the layers that fixture uses.
TEST_F(HostTest, CalculatorThreadWaitsUntilTheWindowThreadHasCopiedTheDisplay) {
    HeadlessHost host;
    host.attach();
    // With inline serving off, a message from another thread stays posted until serve_next is
    // called, which gives the test a moment to look at both sides in between.
    host.serve_inline(false);
    disp_vram_put(5, 6, 0xABCD);

    std::atomic<bool> returned{false};
    std::thread calculator([&] {
        lcd_request_full_update();
        returned.store(true);
    });
    // Blocks until the request has been posted. Without it the next two checks could run before
    // the calculator thread had sent anything, and would then prove nothing about waiting.
    host.wait_posted();
    EXPECT_FALSE(returned.load()) << "the sender must wait for the copy";
    EXPECT_EQ(host.pixel(5, 6), 0);
    ASSERT_TRUE(host.serve_next());
    calculator.join();
    EXPECT_TRUE(returned.load());
    // The sender has resumed by now, so the pixel must be in the host's copy: a calculator that
    // goes on drawing after the request cannot disturb the picture it asked to show.
    EXPECT_EQ(host.pixel(5, 6), 0xABCD);
    EXPECT_EQ(host.handled_count(), 1u);
}

TEST_F(HostTest, MessagesFromSeveralCalculatorRequestsAreServedInOrder) {
    HeadlessHost host;
    host.attach();
    host.serve_inline(false);
    std::thread calculator([] {
        lcd_request_rows_update(24, 47);
        lcd_put_pixel(7, 8, 0x00FF);
        lcd_flush_dirty_rect();
        host_report_key_queue_empty(0, 0);
    });
    // Three messages for four calls: lcd_put_pixel posts nothing by itself, and its pixel is
    // announced by the flush as the rectangle {7, 8, 1, 1}, that is x, y, width, height. The
    // sender waits after each message, so the order of service is the order of the calls.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(host.serve_next());
    calculator.join();
    const std::vector<HostMessage> expected = {
        {HOST_MSG_LCD_REFRESH_ROWS, {24, 47, 0, 0}},
        {HOST_MSG_LCD_REFRESH_RECT, {7, 8, 1, 1}},
        {HOST_MSG_KEY_QUEUE_EMPTY, {0, 0, 0, 0}},
    };
    ASSERT_EQ(host.log().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(host.log()[i], expected[i])) << i;
}

// The key wait's report is one round trip to the window thread whether or not it carries the
// key taken: the window hears of both from one message, in the old order.
TEST_F(HostTest, TheKeyWaitReportIsOneRoundTrip) {
    HeadlessHost host;
    host.attach();
    host.serve_inline(false);
    struct Case {
        int32_t column;
        int32_t row;
        std::vector<int32_t> handled;
    };
    // Column and row both 0 stand for a report without a key. The pair -2, -2 is a key like any
    // other, so a test for positive values would lose it.
    const std::vector<Case> cases = {
        {0, 0, {HOST_MSG_KEY_QUEUE_EMPTY}},
        {3, 2, {HOST_MSG_KEY_QUEUE_EMPTY, HOST_MSG_KEY_TAKEN}},
        {-2, -2, {HOST_MSG_KEY_QUEUE_EMPTY, HOST_MSG_KEY_TAKEN}},
    };
    for (const Case& c : cases) {
        // The answer is 1 even where two ids are expected: the window side logs the key taken
        // while it handles the one posted report.
        EXPECT_EQ(serve_calculator(host, [&] { host_report_key_queue_empty(c.column, c.row); }), 1u)
            << c.column;
        EXPECT_EQ(handled_ids(host), c.handled) << c.column;
        // The handled list holds the report itself and then one entry per key taken, so its size
        // less one is the number of keys: 1 - 1 = 0 for the first case, 2 - 1 = 1 for the others.
        ASSERT_EQ(host.keys_taken().size(), c.handled.size() - 1) << c.column;
        if (!host.keys_taken().empty()) {
            EXPECT_EQ(host.keys_taken()[0].column, c.column);
            EXPECT_EQ(host.keys_taken()[0].row, c.row);
        }
    }
}

// The refresh a key wait asks for before it begins rides on the wait's report: a plain key costs
// one round trip to the window thread, not two. Whatever the calculator sends, sleeps or takes
// before the report sends the refresh first, in the order asked for.
TEST_F(HostTest, TheKeyWaitsReportCarriesTheRefreshAskedBeforeIt) {
    HeadlessHost host;
    host.attach();
    host.serve_inline(false);
    // The steps are plain function pointers, so the lambdas in the table cannot capture. The
    // expected ids and the expected round trips are given apart because a carried refresh adds an
    // id but no trip.
    struct Case {
        const char* what;
        void (*calculator)();
        std::vector<int32_t> handled;
        uint64_t round_trips;
    };
    // Compare ids with trips. In the first case two ids cost one trip, since the refresh travels
    // inside the report. In the third, three ids cost three trips: the rows request first sends
    // the waiting refresh as a message of its own, so the later report has nothing left to carry.
    const std::vector<Case> cases = {
        {"the report carries it",
         [] {
             lcd_request_full_update_before_key_wait();
             host_report_key_queue_empty(0, 0);
         },
         {HOST_MSG_LCD_REFRESH_ALL, HOST_MSG_KEY_QUEUE_EMPTY},
         1},
        {"asked twice, shown once",
         [] {
             lcd_request_full_update_before_key_wait();
             lcd_request_full_update_before_key_wait();
             host_report_key_queue_empty(3, 2);
         },
         {HOST_MSG_LCD_REFRESH_ALL, HOST_MSG_KEY_QUEUE_EMPTY, HOST_MSG_KEY_TAKEN},
         1},
        {"another message goes after it",
         [] {
             lcd_request_full_update_before_key_wait();
             lcd_request_rows_update(24, 47);
             host_report_key_queue_empty(0, 0);
         },
         {HOST_MSG_LCD_REFRESH_ALL, HOST_MSG_LCD_REFRESH_ROWS, HOST_MSG_KEY_QUEUE_EMPTY},
         3},
        {"a key taken without a report",
         [] {
             lcd_request_full_update_before_key_wait();
             host_send_waiting_update();
             // The first call has used up the waiting refresh, so this one finds none and sends
             // nothing; the case still expects one round trip.
             host_send_waiting_update();
         },
         {HOST_MSG_LCD_REFRESH_ALL},
         1},
        {"a sleep",
         [] {
             lcd_request_full_update_before_key_wait();
             // The sleep must send the refresh before it starts, or the display would show the old
             // picture for as long as the sleep lasts.
             host_sleep_ms(1);
         },
         {HOST_MSG_LCD_REFRESH_ALL},
         1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(serve_calculator(host, c.calculator), c.round_trips) << c.what;
        EXPECT_EQ(handled_ids(host), c.handled) << c.what;
    }
}

TEST_F(HostTest, DetachingReleasesACalculatorThreadThatWaits) {
    HeadlessHost host;
    host.attach();
    host.serve_inline(false);
    // Starts at a value that neither outcome gives: 1 would mean handled and 0 released, so a
    // remaining -1 would show that the send never returned.
    std::atomic<int> answer{-1};
    std::thread calculator([&] {
        answer.store(host_send(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {}}));
    });
    // Makes sure that the detach meets a sender already waiting, and not one that has yet to send
    // and would merely find no host.
    host.wait_posted();
    host.detach();
    calculator.join();
    // The released sender gets the same 0 as a send without a host, and the posted message is
    // dropped unhandled, so the host's count stays at 0.
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(host.handled_count(), 0u);
    // Later requests go nowhere.
    lcd_request_full_update();
    EXPECT_EQ(host.handled_count(), 0u);
}

TEST_F(HostTest, ARequestOnTheWindowThreadIsHandledThereWithoutWaiting) {
    HeadlessHost host;
    host.attach();
    host.serve_inline(false);  // nobody would serve a posted message
    // This thread made and attached the host, so it is the window thread. Its own request has to
    // be handled on the spot: if it were posted, the thread would wait for a message that it alone
    // could serve, and would hang.
    EXPECT_EQ(host_send(HostMessage{HOST_MSG_LCD_REFRESH_ALL, {}}), 1);
    EXPECT_EQ(host.posted_unserved(), 0);
    EXPECT_EQ(host.handled_count(), 1u);
}

TEST_F(HostTest, AHostDestroyedWhileAttachedLeavesNoHost) {
    {
        // The inner scope destroys the host without a call to detach, so the destructor has to
        // take it out of the attached place. Otherwise the request after the scope would go to an
        // object that is gone.
        HeadlessHost host;
        host.attach();
        EXPECT_EQ(host_attached(), &host);
    }
    EXPECT_EQ(host_attached(), nullptr);
    lcd_request_full_update();
}

// ---- Display copy -------------------------------------------------------------------------

TEST_F(HostTest, FullAndRowRefreshesCopyVram) {
    HeadlessHost host;
    host.attach();
    struct Case {
        void (*request)();
        int32_t id;
    };
    // The second request names rows 30 to 40, yet the pixels changed lie in rows 0 and 215 and are
    // expected to arrive. A rows request copies the whole changed area, whatever rows it names.
    const Case cases[] = {
        {[] { lcd_request_full_update(); }, HOST_MSG_LCD_REFRESH_ALL},
        {[] { lcd_request_rows_update(30, 40); }, HOST_MSG_LCD_REFRESH_ROWS},
    };
    // Each case draws in new colours, 0x1111 and 0x1112 first, then 0x2222 and 0x2223, so a pixel
    // left over from the case before cannot pass for a fresh copy.
    uint16_t colour = 0x1111;
    for (const Case& c : cases) {
        disp_vram_put(0, 0, colour);
        disp_vram_put(383, 215, static_cast<uint16_t>(colour + 1));
        host.clear_log();
        c.request();
        ASSERT_EQ(host.log().size(), 1u);
        EXPECT_EQ(host.log()[0].id, c.id);
        EXPECT_EQ(host.pixel(0, 0), colour) << c.id;
        EXPECT_EQ(host.pixel(383, 215), colour + 1) << c.id;
        colour = static_cast<uint16_t>(colour + 0x1111);
    }
}

TEST_F(HostTest, AfterTheFirstCopyOnlyTheChangedAreaIsCopied) {
    HeadlessHost host;
    host.attach();
    lcd_request_full_update();  // a new host gets everything
    // A byte written behind the display module's back is not part of the changed area.
    disp_vram_put_raw(100, 100, 0x4321);
    // This write goes through the display module, so the changed area is the single pixel (10,
    // 10), and the next refresh leaves the raw byte at (100, 100) where it is.
    disp_vram_put(10, 10, 0x1234);
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(10, 10), 0x1234);
    EXPECT_EQ(host.pixel(100, 100), 0) << "outside the changed area";
    EXPECT_EQ(disp_dirty_rect().width, 0) << "the copy clears the changed area";
    // Reporting the area brings it across.
    disp_dirty_add(100, 100, 1, 1);
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(100, 100), 0x4321);
}

TEST_F(HostTest, ANewHostGetsTheWholeDisplay) {
    disp_vram_put_raw(200, 150, 0x7777);  // changed area stays empty
    // Made after the raw write, so that nothing but the whole copy a new host receives can bring
    // that pixel across.
    HeadlessHost host;
    host.attach();
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(200, 150), 0x7777);
}

TEST_F(HostTest, WithTheLcdOffNothingIsCopiedAndTheChangeWaits) {
    HeadlessHost host;
    host.attach();
    lcd_request_full_update();
    host.set_lcd_off(true);
    disp_vram_put(50, 60, 0xF800);
    // Neither request copies, and neither clears the changed area. That is what lets the refresh
    // after the display is switched on again deliver the pixel without its being drawn a second
    // time.
    lcd_request_full_update();
    lcd_request_rows_update(0, 215);
    EXPECT_EQ(host.pixel(50, 60), 0);
    host.set_lcd_off(false);
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(50, 60), 0xF800);
}

TEST_F(HostTest, ReverseDisplayComplementsCopiedBytesOnly) {
    HeadlessHost host;
    host.attach();
    disp_vram_put(1, 1, 0x1234);
    lcd_request_full_update();
    lcd_reverse_display.store(1);
    lcd_request_full_update();
    // Each bit is flipped: 0x1234 ^ 0xFFFF = 0xEDCB. A cleared pixel turns into 0xFFFF in the same
    // way, even where nothing was drawn.
    EXPECT_EQ(host.pixel(1, 1), 0xEDCB);
    EXPECT_EQ(host.pixel(2, 2), 0xFFFF) << "the whole display is recopied when the switch changes";
    EXPECT_EQ(disp_vram_get(1, 1), 0x1234) << "Vram itself is unchanged";
    lcd_put_pixel(3, 3, 0x00F0);
    lcd_flush_dirty_rect();
    EXPECT_EQ(host.pixel(3, 3), 0x00F0) << "single pixels are stored as sent";
    lcd_reverse_display.store(0);
    // Switching back forces another whole copy. It restores (1, 1) and also overwrites the pixel
    // sent straight to (3, 3) with Vram's 0.
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(1, 1), 0x1234);
    EXPECT_EQ(host.pixel(3, 3), 0x0000);
}

// ---- Pixels sent straight ------------------------------------------------------------------

TEST_F(HostTest, PixelsSentStraightReachTheHostWithOneRectangle) {
    HeadlessHost host;
    host.attach();
    // A 3 x 2 picture at (10, 20), as a bitmap drawn straight to the host sends it.
    lcd_dirty_rect_reset();
    for (int32_t y = 20; y < 22; ++y) {
        // The value tells every pixel of the picture apart, 1020 at (10, 20) up to 1221 at (12,
        // 21), so swapped or shifted coordinates would show.
        for (int32_t x = 10; x < 13; ++x) lcd_put_pixel(x, y, static_cast<uint16_t>(x * 100 + y));
    }
    EXPECT_EQ(host.handled_count(), 0u) << "no message a pixel";
    EXPECT_EQ(host.pixel(12, 21), 0);
    lcd_flush_dirty_rect();
    ASSERT_EQ(host.log().size(), 1u);
    // Columns 10 to 12 give width 3, rows 20 to 21 give height 2.
    EXPECT_TRUE(same(host.log()[0], HostMessage{HOST_MSG_LCD_REFRESH_RECT, {10, 20, 3, 2}}));
    for (int32_t y = 20; y < 22; ++y) {
        for (int32_t x = 10; x < 13; ++x) EXPECT_EQ(host.pixel(x, y), x * 100 + y) << x << "," << y;
    }
    EXPECT_EQ(disp_vram_get(12, 21), 0) << "Vram is bypassed";
}

TEST_F(HostTest, PixelsSentStraightAreShownBeforeTheKeyWaitIsReported) {
    HeadlessHost host;
    host.attach();
    lcd_put_pixel(30, 40, 0x1111);
    lcd_put_pixel(32, 41, 0x2222);
    lcd_put_pixel(500, 41, 0x3333);  // off the display: dropped
    // There is no flush here: the report itself sends the outstanding rectangle first. Pixels 30
    // to 32 and rows 40 to 41 make it 3 x 2; had the pixel at 500 counted, the width would be 471.
    host_report_key_queue_empty(0, 0);
    const std::vector<HostMessage> expected = {
        {HOST_MSG_LCD_REFRESH_RECT, {30, 40, 3, 2}},
        {HOST_MSG_KEY_QUEUE_EMPTY, {0, 0, 0, 0}},
    };
    ASSERT_EQ(host.log().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(host.log()[i], expected[i])) << i;
    EXPECT_EQ(host.pixel(30, 40), 0x1111);
    EXPECT_EQ(host.pixel(32, 41), 0x2222);
    EXPECT_EQ(host.pixel(31, 40), 0) << "a pixel not sent keeps what the copy held";
    // Taken once: the next wait sends nothing for them.
    host.clear_log();
    // The first report emptied both the pixels and their rectangle, so this one has just its own
    // message to send.
    host_report_key_queue_empty(0, 0);
    ASSERT_EQ(host.log().size(), 1u);
    EXPECT_EQ(host.log()[0].id, HOST_MSG_KEY_QUEUE_EMPTY);
}

TEST_F(HostTest, ACopyAnswersTheRectangleItChanged) {
    HeadlessHost host;
    host.attach();
    auto buffer = std::make_unique<LcdBuffer>();
    // Vram is all zero after the reset, so with 0xFF in the buffer every pixel differs. The copy
    // answers the area where bytes differ, and here that is the whole display of 384 x 216.
    std::memset(buffer->pixels, 0xFF, sizeof buffer->pixels);
    // Turns a rectangle into an array, which can be compared and printed as one value.
    const auto rect = [](const LcdRect& r) { return std::array{r.x, r.y, r.width, r.height}; };
    EXPECT_EQ(rect(lcd_copy_vram_to_buffer(*buffer)), (std::array{0, 0, 384, 216}))
        << "a new buffer takes all of Vram";
    EXPECT_EQ(lcd_copy_vram_to_buffer(*buffer).width, 0) << "nothing changed";
    disp_vram_put(20, 30, 0x0001);
    disp_vram_put(25, 32, 0x0100);
    // From x 20 to 25 is 6 columns and from y 30 to 32 is 3 rows. The rectangle encloses both
    // changes, including the pixels between them that did not change.
    EXPECT_EQ(rect(lcd_copy_vram_to_buffer(*buffer)), (std::array{20, 30, 6, 3}));
    // Drawn again as it was: marked as changed in Vram, but nothing differs.
    disp_vram_put(20, 30, 0x0001);
    EXPECT_EQ(lcd_copy_vram_to_buffer(*buffer).width, 0);
    // Reversed, every byte differs.
    lcd_reverse_display.store(1);
    EXPECT_EQ(rect(lcd_copy_vram_to_buffer(*buffer)), (std::array{0, 0, 384, 216}));
    // Vram holds 0x0100 here, and its complement is 0xFEFF.
    EXPECT_EQ(lcd_buffer_pixel(*buffer, 25, 32), 0xFEFF);
    lcd_reverse_display.store(0);
    EXPECT_EQ(rect(lcd_copy_vram_to_buffer(*buffer)), (std::array{0, 0, 384, 216}));
    LcdBuffer& b = *buffer;
    lcd_put_pixel(100, 100, 0x0002);  // written from the window side: Vram replaces it
    // Vram did not change at (100, 100), yet the answer names that pixel: places written straight
    // have to count as changed, or a window that redraws just the answered rectangle would miss
    // the restored pixel.
    EXPECT_EQ(rect(lcd_copy_vram_to_buffer(b)), (std::array{100, 100, 1, 1}));
    EXPECT_EQ(lcd_buffer_pixel(b, 100, 100), disp_vram_get(100, 100));
    lcd_put_pixel(7, 9, 0x0003);
    // Pixels sent straight wait in one place until somebody takes them. No request is sent to the
    // host in this test, so they are still there for this separate buffer; once taken they are
    // gone, and the second take answers an empty rectangle.
    EXPECT_EQ(rect(lcd_take_sent_pixels(b)), (std::array{7, 9, 1, 1}));
    EXPECT_EQ(lcd_buffer_pixel(b, 7, 9), 0x0003);
    EXPECT_EQ(lcd_take_sent_pixels(b).width, 0);
}

// The changed columns of a row are found from both ends: changes in the high or the low byte
// of pixels at the row's ends and on either side of an eight-byte boundary.
TEST_F(HostTest, ACopyFindsTheChangedColumnsOfARow) {
    struct Case {
        int32_t first, last;    // the pixels changed
        uint16_t first_change;  // the bits flipped in each (in the first only when they are one)
        uint16_t last_change;
    };
    // A pixel has two bytes, so eight bytes hold four pixels: pixel 3 ends one group and pixel 4
    // begins the next. Flipping 0x0001 or 0x0100 alters one byte of the pixel alone, which a
    // search that looked at just one of the two bytes would miss.
    const Case cases[] = {
        {0, 0, 0x0001, 0x0001},     {383, 383, 0x0100, 0x0100}, {0, 383, 0x8000, 0x0001},
        {3, 4, 0x0001, 0x0100},     {4, 4, 0x0100, 0x0100},     {3, 3, 0x0001, 0x0001},
        {100, 101, 0x0101, 0x0101}, {376, 380, 0x0001, 0x0100}, {5, 378, 0x0100, 0x0001},
    };
    HeadlessHost host;
    host.attach();
    auto buffer = std::make_unique<LcdBuffer>();
    (void)lcd_copy_vram_to_buffer(*buffer);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        const int32_t y = 50;
        // Flipping bits changes the pixel whatever an earlier case left in it. Pixel 0, for
        // instance, goes from 0 to 0x0001 in the first case and to 0x8001 in the third.
        disp_vram_put(c.first, y,
                      static_cast<uint16_t>(disp_vram_get(c.first, y) ^ c.first_change));
        // With a single pixel a second flip would undo the first: 0x0001 applied twice leaves the
        // old value and no change to find.
        if (c.last != c.first) {
            disp_vram_put(c.last, y,
                          static_cast<uint16_t>(disp_vram_get(c.last, y) ^ c.last_change));
        }
        const LcdRect r = lcd_copy_vram_to_buffer(*buffer);
        EXPECT_EQ((std::array{r.x, r.y, r.width, r.height}),
                  (std::array{c.first, y, c.last - c.first + 1, 1}));
        // The rectangle alone would not show a pixel skipped inside it or a byte copied wrongly,
        // so the whole buffer is held against Vram as well.
        EXPECT_EQ(std::memcmp(buffer->pixels, Vram, VRAM_BYTES), 0);
    }
}

TEST_F(HostTest, TheRectangleOfSentPixelsIsTheirBoundingBox) {
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> pixels;
        LcdRect rect;
    };
    // No pixel at all gives -1 in all four fields. In the third case x runs from 30 to 40 and y
    // from 3 to 9, so 11 x 7. In the last, (-4, 12) still moves the bottom to 12 and (11, -2) the
    // right edge to 11, so 2 x 3.
    const Case cases[] = {
        {{}, {-1, -1, -1, -1}},
        {{{30, 5}}, {30, 5, 1, 1}},
        // Right to left, bottom to top.
        {{{40, 9}, {35, 8}, {31, 7}, {30, 3}}, {30, 3, 11, 7}},
        // A negative coordinate moves no edge; the other coordinate still counts.
        {{{10, 10}, {-4, 12}, {11, -2}}, {10, 10, 2, 3}},
    };
    for (const Case& c : cases) {
        lcd_dirty_rect_reset();
        // No host is attached in this test: the rectangle is kept on the sending side and grows
        // all the same.
        for (const auto& [x, y] : c.pixels) lcd_put_pixel(x, y, 0);
        const LcdRect r = lcd_dirty_rect();
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

TEST_F(HostTest, AnEmptyOrNegativeRectangleIsNotSent) {
    HeadlessHost host;
    host.attach();
    lcd_dirty_rect_reset();
    lcd_flush_dirty_rect();
    lcd_put_pixel(-1, 5, 0);  // the first pixel fixes a negative left edge
    // A valid pixel does not mend the left edge: -1 is already smaller than 4, so the edge stays
    // negative and the flush sends nothing for either pixel.
    lcd_put_pixel(4, 5, 0);
    host.clear_log();
    lcd_flush_dirty_rect();
    EXPECT_EQ(host.handled_count(), 0u);
}

TEST_F(HostTest, ARefreshReplacesPixelsSentStraightByVram) {
    HeadlessHost host;
    host.attach();
    lcd_request_full_update();
    disp_vram_put(8, 9, 0x0F0F);
    lcd_request_full_update();
    lcd_put_pixel(8, 9, 0xF0F0);
    lcd_put_pixel(300, 200, 0xF0F0);
    lcd_put_pixel(400, 300, 0xF0F0);  // off the display: ignored by the host
    lcd_flush_dirty_rect();
    EXPECT_EQ(host.pixel(8, 9), 0xF0F0);
    // Nothing was drawn in Vram since the last refresh, so the changed area alone would bring back
    // neither pixel. The copy must also cover the places that were written straight.
    lcd_request_full_update();
    EXPECT_EQ(host.pixel(8, 9), 0x0F0F);
    EXPECT_EQ(host.pixel(300, 200), 0);
}

// ---- Key source ------------------------------------------------------------------------------

std::vector<ScriptedKey> queued_keys;
int queue_room = 0;

// The answer tells the host whether the key was accepted: on 1 it moves on in its script, on 0 it
// keeps the key and offers it again at the next report.
int fake_key_put(int32_t column, int32_t row, int16_t code) {
    if (queue_room == 0) return 0;
    --queue_room;
    queued_keys.push_back(ScriptedKey{column, row, code});
    return 1;
}

TEST_F(HostTest, ScriptedKeysAreHandedOneForEachEmptyQueue) {
    HeadlessHost host;
    host.attach();
    host.set_key_sink(fake_key_put);
    queued_keys.clear();
    queue_room = 10;
    host.script_keys({{3, 2, 0}, {-2, -2, 30004}, {7, 10, 0}});
    host_report_key_queue_empty(0, 0);
    ASSERT_EQ(queued_keys.size(), 1u);
    EXPECT_EQ(queued_keys[0].column, 3);
    // This report does two things: it names key (3, 2) as taken, and it says that the queue is
    // empty again, which fetches the second scripted key.
    host_report_key_queue_empty(3, 2);
    ASSERT_EQ(queued_keys.size(), 2u);
    EXPECT_EQ(queued_keys[1].code, 30004);
    ASSERT_EQ(host.keys_taken().size(), 1u);
    EXPECT_EQ(host.keys_taken()[0].column, 3);
    EXPECT_EQ(host.keys_taken()[0].row, 2);
    // A full queue keeps the key for the next report.
    queue_room = 0;
    host_report_key_queue_empty(0, 0);
    EXPECT_EQ(host.scripted_keys_left(), 1u);
    queue_room = 1;
    host_report_key_queue_empty(0, 0);
    EXPECT_EQ(host.scripted_keys_left(), 0u);
    EXPECT_EQ(queued_keys.back().column, 7);
    // Four reports and one key taken. The latter stands right after the second report, the one
    // that named a key; the refused key leaves no entry of its own.
    const std::vector<int32_t> ids = {HOST_MSG_KEY_QUEUE_EMPTY, HOST_MSG_KEY_QUEUE_EMPTY,
                                      HOST_MSG_KEY_TAKEN, HOST_MSG_KEY_QUEUE_EMPTY,
                                      HOST_MSG_KEY_QUEUE_EMPTY};
    ASSERT_EQ(host.log().size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(host.log()[i].id, ids[i]) << i;
}

// ---- Clock and folders -----------------------------------------------------------------------

TEST_F(HostTest, TheHeadlessClockMovesOnlyWhenTold) {
    HeadlessHost host;
    host.attach();
    host.set_calendar_base(1'700'000'000);
    EXPECT_EQ(tick_count_ms(), 0u);
    host.advance_clock(1500);
    EXPECT_EQ(host_tick_count_ms(), 1500u);
    EXPECT_EQ(tick_count_ms(), 1500u);
    // Sleeping moves the headless clock on by the time asked for: 1500 + 10 = 1510 ms. The
    // calendar follows in whole seconds, so 1510 ms add 1 to the base.
    host_sleep_ms(10);
    EXPECT_EQ(tick_count_ms(), 1510u);
    EXPECT_EQ(host_calendar_time_s(), 1'700'000'001);
}

TEST_F(HostTest, UserFoldersAreMadeUnderTheHostsFolder) {
    // The process id keeps test runs going on at the same time out of each other's folder. Because
    // ids are used again, a folder left by an earlier run is removed first.
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("qel_host_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    {
        HeadlessHost host(base / "user");
        host.attach();
        EXPECT_EQ(host_user_folder(), base / "user");
        EXPECT_TRUE(std::filesystem::is_directory(base / "user"));
        EXPECT_EQ(host_storage_root(), base / "user" / "FLASH_Folder");
        EXPECT_TRUE(std::filesystem::is_directory(base / "user" / "FLASH_Folder"));
        // Changes which folder is answered as the storage root, while the user folder above it
        // stays the same.
        host.use_backup_root(true);
        EXPECT_EQ(host_storage_root(), base / "user" / "BackupUserData");
    }
    {
        // Without a folder both paths stay empty, as they do with no host attached, so callers
        // need to be ready for an empty path.
        HeadlessHost host;  // no folder at all
        host.attach();
        EXPECT_TRUE(host_user_folder().empty());
        EXPECT_TRUE(host_storage_root().empty());
    }
    std::filesystem::remove_all(base);
}

TEST_F(HostTest, DebugTextShowsTheCalculatorsExponentAndMinus) {
    HeadlessHost host;
    host.attach();
    const uint8_t number[] = {0x87, '1', '.', '5', 0x0F, 0x87, '0', '3', 0};
    debug_trace_text(number);
    std::vector<uint8_t> long_text(1500, 'a');
    long_text.push_back(0);
    debug_trace_text(long_text.data());
    const std::vector<std::string> lines = host.debug_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "-1.5E-03");
    EXPECT_EQ(lines[1], std::string(1023, 'a')) << "cut to fit the 1,024-byte buffer";
}

// ---- Cursor ------------------------------------------------------------------------------------

TEST_F(HostTest, SetCursorClampsToTheContentArea) {
    struct Case {
        int32_t x, y, column, row;
    };
    // The limits are columns 0 to 383 and rows 0 to 191, so 192 is the first row beyond the
    // content area. Rows here are content rows, 24 less than screen rows.
    const Case cases[] = {{400, -5, 383, 0}, {-1, 192, 0, 191}, {17, 33, 17, 33}};
    for (const Case& c : cases) {
        // Both words are cleared first, so that the 1 read back must come from the call. Its
        // arguments are x, pixel top, y and pixel height, with the top placed between the two
        // coordinates.
        lcd_cursor.visible.store(0);
        lcd_cursor.pixel_cursor.store(0);
        lcd_set_cursor(c.x, 12, c.y, 16);
        EXPECT_EQ(lcd_cursor.column.load(), c.column);
        EXPECT_EQ(lcd_cursor.row.load(), c.row);
        EXPECT_EQ(lcd_cursor.visible.load(), 1);
        EXPECT_EQ(lcd_cursor.pixel_cursor.load(), 1);
        EXPECT_EQ(lcd_cursor.pixel_top.load(), 12);
        EXPECT_EQ(lcd_cursor.pixel_height.load(), 16);
    }
}

// The painted box: bounding box of the pixels that differ from the background.
struct Box {
    // The edges start the wrong way round, so the first differing pixel sets all four. If none
    // differs, left stays greater than right and the count is 0.
    int32_t left = 1000, top = 1000, right = -1, bottom = -1;
    int count = 0;
};

Box painted(const LcdBuffer& buffer, uint16_t background) {
    Box b;
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (lcd_buffer_pixel(buffer, x, y) == background) continue;
            b.left = std::min(b.left, x);
            b.top = std::min(b.top, y);
            b.right = std::max(b.right, x);
            b.bottom = std::max(b.bottom, y);
            ++b.count;
        }
    }
    return b;
}

TEST_F(HostTest, SolidCursorsTakeTheirSizeFromShapeAndPixelHeight) {
    struct Case {
        int shape;
        int32_t pixel_cursor, pixel_top, pixel_height;
        int32_t width, height, top;  // top in content rows
    };
    // The shape decides first, then the pixel words. Shape 8 as a pixel cursor of height 30 starts
    // at its own top 40 and is 30 + 2 = 32 high, while shape 24 keeps the text cursor's size and y
    // position even when the pixel words are set.
    const Case cases[] = {
        {0, 0, 0, 0, 3, 22, 50},   // text cursor: 3 x 22 at y
        {24, 0, 0, 0, 3, 24, 50},  // two rows taller
        {8, 0, 0, 0, 3, 24, 50},
        {0, 1, 40, 30, 3, 30, 40},   // pixel cursor: its own top and height
        {8, 1, 40, 30, 3, 32, 40},   // shape 8 adds 2 to the pixel height
        {0, 1, 40, 18, 2, 18, 40},   // 18 or less: 2 wide
        {24, 1, 40, 10, 3, 24, 50},  // shape 24 ignores the pixel values
    };
    for (const Case& c : cases) {
        // Each case paints into a new buffer of zeros, so whatever is not 0 belongs to this cursor
        // and none of it to the case before.
        auto buffer = std::make_unique<LcdBuffer>();
        *buffer = LcdBuffer{};
        lcd_cursor.pixel_cursor.store(c.pixel_cursor);
        lcd_cursor.pixel_top.store(c.pixel_top);
        lcd_cursor.pixel_height.store(c.pixel_height);
        lcd_cursor.colour_code.store(COLOR_RED);
        lcd_draw_cursor(*buffer, 1, c.shape, 100, 50);
        const Box b = painted(*buffer, 0);
        EXPECT_EQ(b.left, 100) << c.shape;
        EXPECT_EQ(b.right - b.left + 1, c.width) << c.shape << " " << c.pixel_height;
        // The painter takes content rows and the buffer has screen rows, 24 further down: content
        // row 50 is screen row 74.
        EXPECT_EQ(b.top, c.top + 24) << c.shape << " " << c.pixel_height;
        EXPECT_EQ(b.bottom - b.top + 1, c.height) << c.shape << " " << c.pixel_height;
        // Equal to the area of the bounding box, so the cursor is solid, without gaps.
        EXPECT_EQ(b.count, c.width * c.height);
        EXPECT_EQ(lcd_buffer_pixel(*buffer, 100, c.top + 24), 0xF800);
    }
}

TEST_F(HostTest, BlockCursorIsBlackBetweenTwoWhiteColumns) {
    for (int shape : {16, 17, 18, 20}) {
        for (int32_t row : {0, 11, 21}) {
            // The arguments are row, column and shape, and 1 means black. Columns 1 to 16 are
            // black and 0 and 17 white, so the block is 18 wide.
            EXPECT_EQ(lcd_draw_cursor_shape(row, 0, shape), 0);
            EXPECT_EQ(lcd_draw_cursor_shape(row, 1, shape), 1);
            EXPECT_EQ(lcd_draw_cursor_shape(row, 16, shape), 1);
            EXPECT_EQ(lcd_draw_cursor_shape(row, 17, shape), 0);
        }
    }
    // Shapes that are not blocks, unknown ones included, answer 0.
    for (int shape : {0, 8, 24, 1, 99}) EXPECT_EQ(lcd_draw_cursor_shape(5, 5, shape), 0) << shape;
}

// Pattern pixels of an arrow cursor row beyond its bar.
int arrow_row_width(const LcdBuffer& buffer, int32_t x, int32_t screen_y, int32_t bar,
                    int32_t width) {
    int n = 0;
    // Starts after the bar, so a row that has nothing but the bar counts 0.
    for (int32_t c = bar; c < width; ++c) n += lcd_buffer_pixel(buffer, x + c, screen_y) == 0;
    return n;
}

TEST_F(HostTest, ArrowCursorsPointRightFromABar) {
    struct Case {
        int32_t pixel_height;  // 0: text cursor
        int32_t width, height, bar, first_row, last_row, widest;
    };
    // The widest rows fill everything beyond the bar: 18 - 4 = 14 pixels in the large form, 12 - 2
    // = 10 in the small one. The pixel height selects the form, 18 and 14 giving the small one
    // here, and it also sets the small form's height.
    const Case cases[] = {
        {0, 18, 22, 4, 4, 17, 10},   // large: rows 4..17, widest at rows 10 and 11
        {30, 18, 22, 4, 4, 17, 10},  // a tall pixel cursor still draws the large one, 22 high
        {18, 12, 18, 2, 3, 12, 7},   // small: rows 3..12, widest at rows 7 and 8
        {14, 12, 14, 2, 3, 12, 7},
    };
    for (const Case& c : cases) {
        auto buffer = std::make_unique<LcdBuffer>();
        *buffer = LcdBuffer{};
        // The background pixel is 0x5555, which is neither the black of the pattern nor the yellow
        // behind it. Both therefore count as painted, and the box found is the cursor's full
        // extent.
        std::fill(std::begin(buffer->pixels), std::end(buffer->pixels), uint8_t{0x55});
        lcd_cursor.pixel_cursor.store(c.pixel_height != 0 ? 1 : 0);
        lcd_cursor.pixel_height.store(c.pixel_height);
        lcd_cursor.back_colour_code.store(COLOR_YELLOW);
        const int32_t x = 50, y = 40, sy = y + 24;
        lcd_draw_cursor(*buffer, 1, 64, x, y);
        const Box b = painted(*buffer, 0x5555);
        EXPECT_EQ(b.right - b.left + 1, c.width) << c.pixel_height;
        EXPECT_EQ(b.bottom - b.top + 1, c.height) << c.pixel_height;
        int previous = 0;
        for (int32_t r = 0; r < c.height; ++r) {
            // Looks at the first and the last column of the bar, which together show its width.
            const bool bar_black = lcd_buffer_pixel(*buffer, x, sy + r) == 0 &&
                                   lcd_buffer_pixel(*buffer, x + c.bar - 1, sy + r) == 0;
            // The small form's rows beyond 16 are background.
            const bool in_small_tail = c.width == 12 && r >= 16;
            EXPECT_EQ(bar_black, !in_small_tail) << r;
            EXPECT_EQ(lcd_buffer_pixel(*buffer, x + c.bar, sy + r) == 0,
                      r >= c.first_row && r <= c.last_row)
                << "row " << r;
            // The width is compared with that of the row above: it may not shrink down to the
            // first widest row, must stay equal on the second, and may not grow after that. In the
            // large form rows 10 and 11 are both 14 wide.
            const int w = arrow_row_width(*buffer, x, sy + r, c.bar, c.width);
            if (r <= c.widest) {
                EXPECT_GE(w, previous) << r;
            }
            if (r > c.widest + 1) {
                EXPECT_LE(w, previous) << r;
            }
            if (r == c.widest + 1) {
                EXPECT_EQ(w, previous) << "two widest rows";
                EXPECT_EQ(w, c.width - c.bar) << "the tip reaches the box's edge";
            }
            previous = w;
        }
        // The top right corner lies outside both the bar and the arrow, so it shows the back
        // colour, yellow as 0xFFE0.
        EXPECT_EQ(lcd_buffer_pixel(*buffer, x + c.width - 1, sy), 0xFFE0) << "back colour";
    }
}

TEST_F(HostTest, CursorOffPutsVramBackAndClipsAtTheEdge) {
    HeadlessHost host;
    host.attach();
    for (int32_t x = 370; x < 384; ++x) {
        for (int32_t y = 190; y < 216; ++y) disp_vram_put(x, y, static_cast<uint16_t>(x ^ y));
    }
    lcd_request_full_update();
    // Content row 180 is screen row 204. The block of 18 x 22 would reach x 392 and y 225, beyond
    // the last pixel (383, 215), so painting and restoring must both stop at the edge, or they
    // would write outside the row or the buffer.
    lcd_set_cursor(375, 0, 180, 0);
    lcd_cursor.shape.store(16);
    host.blink_cursor(1);  // box 375..392 x 204..225: clipped
    // Pixel 383 is column 8 of the block and so black, while pixel 375 is its white column 0.
    EXPECT_EQ(host.pixel(383, 215), 0x0000);
    EXPECT_EQ(host.pixel(375, 204), 0xFFFF);
    host.blink_cursor(0);
    // The area checked also takes in pixels around the box, so a restore that reached too far or
    // not far enough would show.
    for (int32_t x = 370; x < 384; ++x) {
        for (int32_t y = 190; y < 216; ++y) ASSERT_EQ(host.pixel(x, y), x ^ y) << x << "," << y;
    }
}

TEST_F(HostTest, ARefreshRemovesACursorLeftOnScreen) {
    HeadlessHost host;
    host.attach();
    lcd_request_full_update();
    // A text cursor at column 11, row 4: pixel (198, 96).
    lcd_cursor.column.store(11);
    lcd_cursor.row.store(4);
    lcd_cursor.shape.store(0);
    lcd_cursor.visible.store(1);
    lcd_cursor.colour_code.store(COLOR_GREEN);
    host.blink_cursor(1);
    EXPECT_EQ(host.pixel(198, 120), 0x07E0);
    EXPECT_EQ(host.pixel(200, 141), 0x07E0);
    EXPECT_EQ(host.pixel(201, 120), 0x0000);
    // The changed area is empty at this point, so the copy has to treat the place of the painted
    // cursor as changed too; otherwise the cursor would stay on the screen.
    lcd_request_full_update();  // Vram did not change there
    EXPECT_EQ(host.pixel(198, 120), 0x0000);
    // A hidden cursor is not painted.
    lcd_cursor.visible.store(0);
    host.blink_cursor(1);
    EXPECT_EQ(host.pixel(198, 120), 0x0000);
}

// The cursor timer's steps: on and off in turn; a cursor shown where the cursor words no longer
// put it (hidden, moved, now a pixel cursor) is taken away at the next step, so that no screen
// keeps another screen's cursor.
TEST_F(HostTest, BlinkStepsNeverLeaveAStaleCursor) {
    HeadlessHost host;
    host.attach();
    // The values run from 0 to 383 * 7 + 215 = 2896. White does not occur and black just at (0,
    // 0), so a black and white block placed elsewhere differs from this picture at every pixel.
    for (int32_t x = 0; x < DISP_WIDTH; ++x) {
        for (int32_t y = 0; y < DISP_HEIGHT; ++y)
            disp_vram_put(x, y, static_cast<uint16_t>(x * 7 + y));
    }
    lcd_request_full_update();
    const auto as_vram = [&host] {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
                if (host.pixel(x, y) != static_cast<uint16_t>(x * 7 + y)) return false;
            }
        }
        return true;
    };
    // Sets the cursor words and paints nothing; the cursor appears with the next blink step that
    // turns it on.
    const auto show_text_cursor = [](int32_t column, int32_t row) {
        lcd_cursor.pixel_cursor.store(0);
        lcd_cursor.column.store(column);
        lcd_cursor.row.store(row);
        lcd_cursor.shape.store(16);
        lcd_cursor.visible.store(1);
    };
    // Text cursor (2, 1): a block of x 36..53, black from x 37, screen rows 48..69.
    show_text_cursor(2, 1);
    // A step answers true when it painted or removed something, and false when there was nothing
    // to do.
    EXPECT_TRUE(host.blink_step());
    EXPECT_EQ(host.pixel(40, 50), 0x0000);
    EXPECT_TRUE(host.blink_step());
    EXPECT_TRUE(as_vram()) << "the dark half of the blink";
    EXPECT_TRUE(host.blink_step());
    EXPECT_FALSE(as_vram());

    struct Case {
        const char* name;
        void (*change)();
        bool cursor_after;
    };
    const Case cases[] = {
        {"hidden", [] { lcd_cursor.visible.store(0); }, false},
        {"moved",
         [] {
             lcd_cursor.column.store(9);
             lcd_cursor.row.store(5);
         },
         true},
        {"another shape", [] { lcd_cursor.shape.store(0); }, true},
        {"a pixel cursor", [] { lcd_set_cursor(300, 0, 10, 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_text_cursor(2, 1);
        // Shown at (2, 1) first.
        if (host.pixel(40, 50) != 0x0000) {
            EXPECT_TRUE(host.blink_step());
        }
        ASSERT_EQ(host.pixel(40, 50), 0x0000);
        c.change();
        // One step has to do both jobs: restore Vram at the old place and, if a cursor is still
        // visible, draw it at the new one. Shape 0 at the same position covers x 36 to 38, so (40,
        // 50) must be back to 40 * 7 + 50 = 330 there as well.
        EXPECT_TRUE(host.blink_step());
        EXPECT_EQ(host.pixel(40, 50), static_cast<uint16_t>(40 * 7 + 50)) << "the old place";
        EXPECT_EQ(as_vram(), !c.cursor_after);
        if (c.cursor_after) {
            // The cursor was lit by the step before, so this one is the dark half and must leave
            // the plain picture, whatever change came in between.
            EXPECT_TRUE(host.blink_step());
            EXPECT_TRUE(as_vram());
        } else {
            EXPECT_FALSE(host.blink_step()) << "nothing shown, nothing to do";
        }
    }
    // The cursor words belong to the process and not to this host, so the last case's visible
    // pixel cursor is switched off here.
    lcd_cursor.visible.store(0);
}

}  // namespace
