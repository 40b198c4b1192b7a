// Screen checkpoints and capture files: records and blank records in the replay file, the
// comparison with a recorded file in record form and as a PNG image, named areas, refused
// sizes, damaged recorded files; the PNG conversion and its colours, read back with libpng's
// own reader.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "devtools/tests/eval_fixture.h"
#include "testsupport/test_output.h"

namespace {

std::vector<uint8_t> file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A capture file: the head and tagged records.
std::vector<uint8_t> capture_file(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> file(CAPTURE_HEAD_BYTES, 0);
    file[0] = 'Z';
    file[2] = 'R';
    for (const auto& r : records) {
        file.push_back(r.size() == CAPTURE_BYTES_16 ? '1' : '0');
        file.push_back(r.size() == CAPTURE_BYTES_16 ? '0' : '3');
        file.insert(file.end(), r.begin(), r.end());
    }
    return file;
}

void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A PNG read with libpng's simple reader: width, height and RGB bytes.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    std::array<uint8_t, 3> at(uint32_t x, uint32_t y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// Reads the image from an open file into p; false when the library refuses it. The frame that
// setjmp returns to holds no object with a destructor.
bool read_png(std::FILE* file, Picture& p) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
        p.width = png_get_image_width(png, info);
        p.height = png_get_image_height(png, info);
        png_bytepp rows = png_get_rows(png, info);
        for (uint32_t y = 0; y < p.height; ++y)
            p.rgb.insert(p.rgb.end(), rows[y], rows[y] + p.width * 3);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Read without any transformation (the image records a gamma of 1.0, which a converting reader
// would apply): the bytes as written.
Picture read_picture(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return Picture{};
    Picture p;
    if (!read_png(file, p)) p = Picture{};
    std::fclose(file);
    return p;
}

using EvalCaptures = EvalToolTest;

// Screen checkpoints 1 and 3: the replay file gets record 1, a blank record 2 and record 3.
TEST_F(EvalCaptures, NumbersOneAndThreeLeaveABlankRecordTwo) {
    write_file(logs / "a.log", "[Cap.Screen.0001]\r\n[Cap.Screen.0003]\r\n");
    screens = {screen_packet(screen4(1)), screen_packet(screen4(2))};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    const std::vector<uint8_t> replay = file_bytes(logs / "a_replay.zri");
    ASSERT_EQ(replay.size(), CAPTURE_HEAD_BYTES + 3 * (2 + CAPTURE_BYTES_4));
    const std::vector<uint8_t> records =
        capture_file({screen4(1), std::vector<uint8_t>(CAPTURE_BYTES_4, 0), screen4(2)});
    EXPECT_TRUE(std::equal(replay.begin() + CAPTURE_HEAD_BYTES, replay.end(),
                           records.begin() + CAPTURE_HEAD_BYTES));
    // The head: "ZR" and the model code in UTF-16.
    EXPECT_EQ(std::string(replay.begin(), replay.begin() + 4), std::string("Z\0R\0", 4));
    EXPECT_EQ(replay[4], 5);
    EXPECT_EQ(replay[8], 'K');
    EXPECT_EQ(replay[16], '4');
    EXPECT_EQ(evaltool_count_capture_records(replay.data(), replay.size()), 3);
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{"Capture0001\tNot Found(ERROR)",
                                        "Capture0003\tNot Found(ERROR)"}));
}

TEST_F(EvalCaptures, RecordFormComparisonsAndNamedAreas) {
    std::vector<uint8_t> one_off = screen4(7);
    // Pixel (10, 20): byte (10 / 2) x 216 + 20, high nibble.
    one_off[5 * 216 + 20] = 0x07;
    write_bytes(logs / "a.zri", capture_file({screen4(7), screen4(7), screen4(7), screen4(7)}));
    write_file(logs / "a.log",
               "[Cap.Screen.0001]\r\n[Cap.Screen.0002](0,box)\r\n[Cap.Screen.0003](1,box)\r\n"
               "[Cap.Screen.0004]*\r\n");
    screens = {screen_packet(screen4(7)), screen_packet(one_off), screen_packet(one_off),
               screen_packet(one_off)};
    // The named areas come from a file beside the key-name file.
    write_file(folder_ / "NamedAreas.txt", "box\t8,16,12,24\r\nbad line\r\n");
    ASSERT_EQ(start(logs / "a.log"), 1);
    ASSERT_EQ(tool->named_areas.size(), 1u);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(
        verdicts(logs / "a.txt"),
        (std::vector<std::string>{"Capture0001\tOK", "Capture0002\tOK <[box](8,16)-(12,24)AreaNG>",
                                  "Capture0003\tERROR", "Capture0004\tDisabled"}));
    // A single "*" still adds its capture to the replay file.
    EXPECT_EQ(evaltool_count_capture_records(file_bytes(logs / "a_replay.zri").data(),
                                             file_bytes(logs / "a_replay.zri").size()),
              4);
}

// An empty recorded file: ERROR for the first screen; a recorded file cut short: not found.
TEST_F(EvalCaptures, EmptyAndTruncatedRecordedFiles) {
    struct Case {
        std::vector<uint8_t> recorded;
        const char* verdict;
    };
    std::vector<uint8_t> cut = capture_file({screen4(7)});
    cut.resize(cut.size() - 100);
    const Case cases[] = {
        {{}, "Capture0001\tERROR"},
        {cut, "Capture0001\tNot Found(ERROR)"},
        {std::vector<uint8_t>(CAPTURE_HEAD_BYTES + 1, 0), "Capture0001\tERROR"},
    };
    for (const Case& c : cases) {
        owner = FakeOwner{};
        owner.folder = folder_;
        write_bytes(logs / "a.zri", c.recorded);
        write_file(logs / "a.log", "[Cap.Screen.0001]\r\n");
        screens = {screen_packet(screen4(7))};
        ASSERT_EQ(start(logs / "a.log"), 1);
        EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
        EXPECT_EQ(verdicts(logs / "a.txt"), std::vector<std::string>{c.verdict});
        evaltool_destroy(*tool);
    }
}

// A screen whose size fits no layout is refused: not written, and said so.
TEST_F(EvalCaptures, AScreenOfTheWrongSizeIsRefused) {
    write_file(logs / "a.log", "[Cap.Screen.0001]\r\n");
    screens = {screen_packet(std::vector<uint8_t>(1000, 0))};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "a.txt"),
              std::vector<std::string>{"Capture0001\tNG-Ordering(ERROR)"});
    EXPECT_FALSE(std::filesystem::exists(logs / "a_replay.zri"));
}

// Three 4-bit records become a 384 x 648 image; code 7 is white, code 15 is 248, 248, 248; a
// second conversion leaves the image alone.
TEST_F(EvalCaptures, ThreeRecordsBecomeA384By648Image) {
    std::vector<uint8_t> mixed = screen4(7);
    mixed[0] = 0xF7;  // pixel (0, 0) code 15, pixel (1, 0) code 7
    mixed[1] = 0x40;  // pixel (0, 1) code 4 (red)
    const std::filesystem::path path = logs / "b_replay.zri";
    write_bytes(path, capture_file({mixed, screen4(1), screen4(2)}));
    ASSERT_EQ(evaltool_convert_replay_captures(folder_, path), 0);
    const std::vector<uint8_t> image = file_bytes(path);
    EXPECT_EQ(evaltool_file_is_png(image), 1);
    EXPECT_FALSE(std::filesystem::exists(logs / "b_replay.png"));
    const Picture p = read_picture(path);
    ASSERT_EQ(p.width, 384u);
    ASSERT_EQ(p.height, 648u);
    EXPECT_EQ(p.at(0, 0), (std::array<uint8_t, 3>{248, 248, 248}));
    EXPECT_EQ(p.at(1, 0), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(p.at(0, 1), (std::array<uint8_t, 3>{248, 0, 0}));
    EXPECT_EQ(p.at(5, 216), (std::array<uint8_t, 3>{0, 0, 248}));
    EXPECT_EQ(p.at(383, 647), (std::array<uint8_t, 3>{0, 252, 0}));
    std::filesystem::copy_file(path, test_output_path("capture_records.png"),
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(evaltool_convert_replay_captures(folder_, path), -1);
    EXPECT_EQ(file_bytes(path), image);
    EXPECT_EQ(evaltool_convert_replay_captures(folder_, ""), -1);
}

TEST_F(EvalCaptures, SixteenBitPixelsRoundTrip) {
    struct Case {
        uint16_t rgb565;
        std::array<uint8_t, 3> rgb;
    };
    const Case cases[] = {{0xF800, {248, 0, 0}},     {0x07E0, {0, 252, 0}},   {0x001F, {0, 0, 248}},
                          {0xFFFF, {255, 255, 255}}, {0x1234, {16, 68, 160}}, {0x0000, {0, 0, 0}}};
    std::vector<uint8_t> record(CAPTURE_BYTES_16, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(evaltool_rgb_of(cases[i].rgb565), cases[i].rgb);
        // Pixel (i, 0) at bytes 2 x (i x 216), high byte first.
        record[2 * (i * 216)] = static_cast<uint8_t>(cases[i].rgb565 >> 8);
        record[2 * (i * 216) + 1] = static_cast<uint8_t>(cases[i].rgb565);
    }
    const std::filesystem::path path = logs / "c_replay.zri";
    write_bytes(path, capture_file({record}));
    ASSERT_EQ(evaltool_convert_replay_captures(folder_, path), 0);
    const Picture p = read_picture(path);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(p.at(static_cast<uint32_t>(i), 0), cases[i].rgb) << i;
        const auto c = p.at(static_cast<uint32_t>(i), 0);
        // The way back gives the RGB565 value again, white included.
        EXPECT_EQ(evaltool_rgb565_of(c[0], c[1], c[2]), cases[i].rgb565);
    }
}

// Records that are no convertible records stay in record form.
TEST_F(EvalCaptures, UntaggedOrDamagedRecordsAreNotConverted) {
    std::vector<uint8_t> mono(CAPTURE_HEAD_BYTES, 0);
    mono.reserve(CAPTURE_HEAD_BYTES + CAPTURE_BYTES_1);
    mono.insert(mono.end(), CAPTURE_BYTES_1, 0x55);
    std::vector<uint8_t> cut = capture_file({screen4(3)});
    cut.pop_back();
    for (const auto& bytes : {mono, cut, std::vector<uint8_t>(CAPTURE_HEAD_BYTES, 0)}) {
        const std::filesystem::path path = logs / "d_replay.zri";
        write_bytes(path, bytes);
        EXPECT_EQ(evaltool_convert_replay_captures(folder_, path), -1);
        EXPECT_EQ(file_bytes(path), bytes);
    }
    EXPECT_EQ(evaltool_count_capture_records(mono.data(), mono.size()), -1);
    EXPECT_EQ(evaltool_count_capture_records(mono.data(), CAPTURE_HEAD_BYTES), 0);
}

// A recorded PNG made from an earlier replay of the same log compares equal when the same
// screens come; a capture number past the image is not found.
TEST_F(EvalCaptures, ARecordedImageFromAnEarlierReplay) {
    std::vector<uint8_t> full(CAPTURE_BYTES_16, 0);
    for (size_t i = 0; i < full.size(); i += 2) {
        full[i] = static_cast<uint8_t>(i * 7);
        full[i + 1] = static_cast<uint8_t>(i * 13);
    }
    std::vector<uint8_t> white_and_magenta = screen4(7);
    white_and_magenta[3] = 0x55;
    write_file(logs / "a.log", "[Cap.Screen.0001]\r\n[Cap.Screen.0002]\r\n");
    screens = {screen_packet(white_and_magenta), screen_packet(full)};
    ASSERT_EQ(start(logs / "a.log", 0), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    evaltool_destroy(*tool);
    // keep-record 0: the replay captures became an image, which now serves as the recording.
    ASSERT_EQ(evaltool_file_is_png(file_bytes(logs / "a_replay.zri")), 1);
    std::filesystem::rename(logs / "a_replay.zri", logs / "a.zri");
    owner = FakeOwner{};
    owner.folder = folder_;
    write_file(logs / "a.log", "[Cap.Screen.0001]\r\n[Cap.Screen.0002]\r\n[Cap.Screen.0003]\r\n");
    screens = {screen_packet(white_and_magenta), screen_packet(full), screen_packet(screen4(5))};
    ASSERT_EQ(start(logs / "a.log"), 1);
    EXPECT_EQ(drive(), EVALTOOL_RUN_FAILED);
    EXPECT_EQ(verdicts(logs / "a.txt"),
              (std::vector<std::string>{"Capture0001\tOK", "Capture0002\tOK",
                                        "Capture0003\tNot Found(ERROR)"}));
}

TEST(EvalPalette, ColourCodesOfRgb) {
    for (int code = 0; code < 16; ++code) {
        const auto rgb = evaltool_rgb_of(CAPTURE_PALETTE[code]);
        EXPECT_EQ(evaltool_colour_code_of(rgb[0], rgb[1], rgb[2]), code) << code;
    }
    EXPECT_EQ(evaltool_colour_code_of(1, 2, 3), 255);
}

}  // namespace
