// CSV transfer: buffered files, the field grammar, the two number forms (checked against the
// number layer's own text parser and fraction builder), measuring, export and import through a
// target of the test's own, and the settings.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/busy.h"
#include "flash_folder_fixture.h"
#include "item_test_support.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_forms.h"
#include "number/number_utils.h"
#include "storage/csv_item_targets.h"
#include "storage/files/csv_field.h"
#include "storage/files/csv_transfer.h"
#include "storage/files/text_file.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "testsupport/file_size_limit.h"

namespace {

BcdNumber from_text(const std::string& text) {
    BcdWorkNumber work{};
    EXPECT_EQ(number_from_text(text, work), 0) << text;
    BcdNumber stored{};
    number_from_work(work, stored);
    return stored;
}

BcdNumber fraction(int sign, int whole, int numerator, int denominator) {
    FractionParts parts{};
    parts.sign = sign;
    bcd_from_int32(whole, parts.integer);
    bcd_from_int32(numerator, parts.numerator);
    bcd_from_int32(denominator, parts.denominator);
    BcdWorkNumber work{};
    EXPECT_EQ(number_fraction_build(parts, work), 0);
    BcdNumber stored{};
    number_from_work(work, stored);
    return stored;
}

std::string hex(const BcdNumber& n) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (const uint8_t b : n.bytes) {
        s.push_back(digits[b >> 4]);
        s.push_back(digits[b & 15]);
    }
    return s;
}

// The calculator's number text as the test needs it: integers, and "1.5" for 1.5, in the
// calculator's bytes (0x87 for the minus sign, 0x0F for the exponent mark).
void test_number_text(const BcdNumber& value, char* out, size_t size) {
    BcdWorkNumber work{};
    number_to_work_b(value, work);
    int32_t integer = 0;
    std::string text;
    if (number_is_error(value)) {
        text = "ERROR";
    } else if (number_to_int32(work, integer) == 0 && number_b_is_integer(work)) {
        text = integer < 0 ? "\x87" + std::to_string(-integer) : std::to_string(integer);
    } else if (hex(value) == hex(from_text("1.5"))) {
        text = "1.5";
    } else if (hex(value) == hex(from_text("-2.5E-20"))) {
        text =
            "\x87"
            "2.5\x0F\x87"
            "20";
    } else {
        text = "?";
    }
    std::snprintf(out, size, "%s", text.c_str());
}

// A target of the test's own: columns of values; stores land in the same grid.
struct Grid {
    std::map<int32_t, std::vector<BcdNumber>> columns;  // 1-based column -> rows
    int32_t fetches = 0;
    int32_t break_after = -1;  // fetch count after which AC/ON is pressed
    bool refuse_stores = false;
};
Grid grid;

const CsvTargetAccess GRID_ACCESS{
    [](CsvTarget& target) -> int32_t {
        for (const auto& [column, rows] : grid.columns) {
            target.lengths[column - 1] = static_cast<int32_t>(rows.size());
        }
        return 0;
    },
    [](const CsvTarget&, int32_t row, int32_t column, CplxPair& value) -> int32_t {
        ++grid.fetches;
        if (grid.break_after >= 0 && grid.fetches > grid.break_after) break_requested.store(1);
        value = CplxPair{grid.columns[column][static_cast<size_t>(row - 1)], {}};
        return 0;
    },
    [](const CsvTarget&, int32_t row, int32_t column, const BcdNumber& value) -> int32_t {
        if (grid.refuse_stores) return 50;
        grid.columns[column][static_cast<size_t>(row - 1)] = value;
        return 0;
    },
};

class CsvTest : public FlashFolderTest {
  protected:
    void SetUp() override {
        FlashFolderTest::SetUp();
        csv_settings_reset();
        busy_state_reset();
        grid = Grid{};
    }
    void TearDown() override {
        csv_settings_reset();
        busy_state_reset();
        FlashFolderTest::TearDown();
    }

    CsvMeasure measure(const std::string& content) {
        put("m.csv", content);
        CsvMeasure record{};
        csv_measure(path("\\\\fls0\\m.csv").c_str(), &record);
        return record;
    }

    // A matrix target whose cells are the test's grid.
    static CsvTarget matrix_target(uint8_t first_column = 1) {
        CsvTarget target{};
        target.kind = CSV_TARGET_MATRIX;
        target.first_column = first_column;
        target.access = &GRID_ACCESS;
        target.number_text = test_number_text;
        return target;
    }
};

// ---- Buffered files -----------------------------------------------------------------------------

TEST_F(CsvTest, BufferedFileWritesWholePiecesAndReadsBack) {
    ASSERT_EQ(fls_create(path("\\\\fls0\\b.txt").c_str(), nullptr, 1), FLS_OK);
    const FlsHandle out = fls_open(path("\\\\fls0\\b.txt").c_str(), FLS_OPEN_WRITE);
    ASSERT_GE(out, 0);
    BufferedFile file;
    csv_file_init(&file, out, 1);
    std::string expected;
    for (int i = 0; i < 1500; ++i) {
        const std::string line = std::to_string(i * 7919) + ";";
        expected += line;
        ASSERT_EQ(csv_file_write(&file, line.data(), static_cast<int32_t>(line.size())),
                  static_cast<int32_t>(line.size()));
    }
    const std::string big(10000, 'z');  // more than two pieces at once
    expected += big;
    EXPECT_EQ(csv_file_write(&file, big.data(), 10000), 10000);
    EXPECT_EQ(file.total, expected.size());
    EXPECT_EQ(fls_size(out) % TEXT_FILE_BUFFER, 0);  // only whole pieces so far
    EXPECT_EQ(csv_file_flush(&file), 0);
    EXPECT_EQ(fls_close(out), FLS_OK);
    EXPECT_EQ(get("b.txt"), expected);

    const FlsHandle in = fls_open(path("\\\\fls0\\b.txt").c_str(), FLS_OPEN_READ);
    ASSERT_GE(in, 0);
    csv_file_init(&file, in, 0);
    std::string back;
    uint8_t byte = 0;
    ASSERT_EQ(csv_file_getc(&file, &byte), 1);
    EXPECT_EQ(csv_file_ungetc(&file, byte), 0);
    EXPECT_EQ(csv_file_ungetc(&file, byte), -1);  // one byte of push-back only
    while (csv_file_getc(&file, &byte) == 1) back.push_back(static_cast<char>(byte));
    EXPECT_EQ(back, expected);
    EXPECT_EQ(csv_file_getc(&file, &byte), 0);
    EXPECT_EQ(file.total, expected.size());
    EXPECT_EQ(csv_file_close(&file), 0);
    EXPECT_EQ(csv_file_close(&file), 0);  // no file any more
    EXPECT_EQ(fls_close(in), FLS_ERR_BAD_HANDLE);
}

TEST_F(CsvTest, ProgressIsReportedAboutAHundredTimes) {
    static std::vector<std::pair<uint32_t, uint32_t>> calls;
    calls.clear();
    ProgressCounter progress;
    csv_progress_start(
        &progress, [](uint32_t c, uint32_t t) { calls.emplace_back(c, t); }, 1000);
    for (int i = 0; i < 1000; ++i) csv_progress_advance(&progress, 1);
    csv_progress_advance(&progress, 50);  // capped at the total
    csv_progress_end(&progress);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), (std::pair<uint32_t, uint32_t>{0, 1000}));
    EXPECT_EQ(calls.back(), (std::pair<uint32_t, uint32_t>{1000, 0}));
    EXPECT_LE(calls.size(), 104u);
    EXPECT_GE(calls.size(), 95u);
}

// ---- Fields ------------------------------------------------------------------------------------

TEST_F(CsvTest, FieldGrammar) {
    const std::string field63(63, '7');
    const std::string field64(64, '8');
    put("f.csv", "a,\"b,c\",'d;e'\r\n,x\ry\n" + field63 + "," + field64 + "xyz,q\r");
    const FlsHandle in = fls_open(path("\\\\fls0\\f.csv").c_str(), FLS_OPEN_READ);
    ASSERT_GE(in, 0);
    BufferedFile file;
    csv_file_init(&file, in, 0);
    char field[CSV_FIELD_BUFFER];
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {3, "a"}, {3, "\"b,c\""}, {3, "'d;e'"}, {1, ""},      {2, ""},  {3, "x"}, {1, ""},
        {3, "y"}, {1, ""},        {3, field63}, {4, field64}, {3, "q"}, {1, ""},  {6, ""},
    };
    for (const auto& [code, text] : expected) {
        const int32_t got = csv_read_field(&file, field);
        EXPECT_EQ(got, code) << text;
        if (code == 3 || code == 4) {
            EXPECT_EQ(std::string(field), text);
        }
    }
    EXPECT_EQ(fls_close(in), FLS_OK);

    csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON | CSV_SEPARATE_TAB, ';', ','};
    EXPECT_EQ(csv_is_separator(';'), 1);
    EXPECT_EQ(csv_is_separator('\t'), 1);
    EXPECT_EQ(csv_is_separator(','), 0);
    EXPECT_EQ(csv_is_separator(' '), 0);
}

// ---- Numbers -----------------------------------------------------------------------------------

TEST_F(CsvTest, DecimalFieldsMatchTheNumberParser) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12", "12"},
        {"-0.5", "-0.5"},
        {"1.25E-3", "1.25E-3"},
        {"7e+02", "700"},
        {"+0.000123", "1.23E-4"},
        {"00120.500", "120.5"},
        {"123456789012345", "123456789012345"},
        {"1234567890123456", "1234567890123460"},  // rounded half up at the sixteenth digit
        {"1234567890123454", "1234567890123450"},
        {"9999999999999999", "1E16"},  // a carry out of all nines
        {"1E99", "1E99"},
        {"1E-99", "1E-99"},
        {"0.1E-98", "1E-99"},
        {"1E007", "1E7"},
        {"0", "0"},
        {"-0.000", "0"},
    };
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(field);
        BcdNumber value{};
        ASSERT_EQ(csv_parse_value(field.c_str(), value), 1);
        EXPECT_EQ(hex(value), hex(from_text(text)));
    }
    for (const char* field : {"1E100", "1E-100", "10E99", "1E123", "1.2.3", "12a", "1E", "1E+",
                              "\"5\"", "1 2", "--1", "=", "abc"}) {
        SCOPED_TRACE(field);
        BcdNumber value{};
        EXPECT_EQ(csv_parse_value(field, value), 0);
        EXPECT_EQ(value.bytes[0], 0xF0);
        EXPECT_EQ(value.bytes[1], 0x00);
    }
}

TEST_F(CsvTest, FractionFields) {
    struct Case {
        const char* field;
        int ok;
        BcdNumber expected;
    };
    const Case cases[] = {
        {"=6/4", 1, fraction(1, 1, 1, 2)},  // reduced: whole 1, numerator 1, denominator 2
        {"=3/2", 1, fraction(1, 1, 1, 2)},
        {"=1+1/2", 1, fraction(1, 1, 1, 2)},
        {"=-1-1/2", 1, fraction(-1, 1, 1, 2)},
        {"=-2/8", 1, fraction(-1, 0, 1, 4)},
        {"=+2/8", 1, fraction(1, 0, 1, 4)},
        {"=007/021", 1, fraction(1, 0, 1, 3)},
        {"=1-1/2", 0, {}},
        {"=-1+1/2", 0, {}},
        {"=1/0", 0, {}},
        {"=1/", 0, {}},
        {"=1/2x", 0, {}},
        {"=5", 0, {}},
        {"=12345/67891", 0, {}},  // 11 nibbles
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        BcdNumber value{};
        EXPECT_EQ(csv_parse_value(c.field, value), c.ok);
        if (c.ok) {
            EXPECT_EQ(hex(value), hex(c.expected));
        }
    }
}

// The steps under csv_parse_value, each on its own: the parts a field splits into, the
// rounded mantissa and its exponent, and the reduction of a fraction.
TEST_F(CsvTest, NumberSteps) {
    struct DecimalCase {
        const char* field;
        int ok;
        bool negative;
        const char* integer;
        const char* fraction;
        int exponent;
        const char* mantissa;
        int first_exponent;
    };
    const DecimalCase decimals[] = {
        {"-0012.500", 1, true, "12", "5", 0, "125000000000000", 1},
        {"+0.0025e-3", 1, false, "0", "0025", -3, "250000000000000", -3},
        {"7E+002", 1, false, "7", "0", 2, "700000000000000", 0},
        {"1234567890123456", 1, false, "1234567890123456", "0", 0, "123456789012346", 15},
        {"9999999999999999", 1, false, "9999999999999999", "0", 0, "100000000000000", 16},
        {"0.99999999999999999", 1, false, "0", "99999999999999999", 0, "100000000000000", 0},
        {"1E100", 0, false, "1", "0", 0, "", 0},  // three significant exponent digits
        {"1.5.2", 0, false, "1", "5", 0, "", 0},
        {"1E", 0, false, "1", "0", 0, "", 0},
    };
    for (const DecimalCase& c : decimals) {
        SCOPED_TRACE(c.field);
        CsvDecimal parts;
        ASSERT_EQ(csv_parse_decimal(c.field, parts), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parts.negative, c.negative);
        EXPECT_EQ(parts.integer, c.integer);
        EXPECT_EQ(parts.fraction, c.fraction);
        EXPECT_EQ(parts.exponent, c.exponent);
        std::string mantissa;
        int exponent = 0;
        csv_mantissa_digits(parts, mantissa, exponent);
        EXPECT_EQ(mantissa, c.mantissa);
        EXPECT_EQ(exponent, c.first_exponent);
        BcdNumber value{};
        ASSERT_EQ(csv_decimal_value(parts, value), 1);
        // The table's rounded mantissa and exponent, read by the number layer's parser.
        const std::string rounded = std::string(c.negative ? "-" : "") + c.mantissa[0] + "." +
                                    (c.mantissa + 1) + "E" +
                                    std::to_string(c.first_exponent + c.exponent);
        EXPECT_EQ(hex(value), hex(from_text(rounded)));
    }
    // 9.9...9E99 rounds up past the largest exponent.
    CsvDecimal over;
    ASSERT_EQ(csv_parse_decimal("9.9999999999999999E99", over), 1);
    BcdNumber value{};
    EXPECT_EQ(csv_decimal_value(over, value), 0);

    struct FractionCase {
        const char* field;
        int ok;
        bool negative;
        const char* whole;
        const char* numerator;
        const char* denominator;
        const char* reduced;  // whole numerator denominator after the reduction
    };
    const FractionCase fractions[] = {
        {"=6/4", 1, false, "0", "6", "4", "1 1 2"},
        {"=-2-10/4", 1, true, "2", "10", "4", "4 1 2"},
        {"=12/4", 1, false, "0", "12", "4", "3 0 4"},  // a numerator of 0 keeps its denominator
        {"=0012345678901/3", 1, false, "0", "1234567890", "3", "411522630 0 3"},
        {"=3000000000/7", 1, false, "0", "3000000000", "7", "0 3000000000 7"},  // beyond 31 bits
        {"=1-1/2", 0, false, "", "", "", ""},
        {"=1/0", 0, false, "", "", "", ""},
        {"6/4", 0, false, "", "", "", ""},
    };
    for (const FractionCase& c : fractions) {
        SCOPED_TRACE(c.field);
        CsvFraction parts;
        ASSERT_EQ(csv_parse_fraction(c.field, parts), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(parts.negative, c.negative);
        EXPECT_EQ(parts.whole, c.whole);
        EXPECT_EQ(parts.numerator, c.numerator);
        EXPECT_EQ(parts.denominator, c.denominator);
        csv_fraction_reduce(parts);
        EXPECT_EQ(parts.whole + " " + parts.numerator + " " + parts.denominator, c.reduced);
    }
    CsvFraction half{false, "1", "1", "2"};
    ASSERT_EQ(csv_fraction_value(half, value), 1);
    EXPECT_EQ(hex(value), hex(fraction(1, 1, 1, 2)));
    CsvFraction wide{false, "12", "345", "6789"};  // 12 nibbles
    EXPECT_EQ(csv_fraction_value(wide, value), 0);

    // The two texts of csv_format_value.
    char text[CSV_TEXT_BUFFER];
    EXPECT_EQ(csv_fraction_text(fraction(-1, 1, 1, 2), text), 7);
    EXPECT_STREQ(text, "=-1-1/2");
    BcdNumber bad_sign = fraction(1, 0, 1, 4);
    bad_sign.bytes[0] = static_cast<uint8_t>(0x20 | (bad_sign.bytes[0] & 0x0F));
    EXPECT_EQ(csv_fraction_text(bad_sign, text), 0);  // neither sign 1 nor 6
    EXPECT_EQ(csv_value_text(from_text("-2.5E-20"), text, test_number_text), 8);
    EXPECT_STREQ(text, "-2.5E-20");
}

// The stored bytes of number fields, against images made outside our code: decimals by
// Python's decimal module (15 digits rounded half up; sign and exponent-sign nibble, exponent
// + 100 modulo 100, the digits), fractions by the nibble layout of the fraction form (sign,
// mark 0xA, count of nibbles that follow minus 1, whole part and separator, numerator,
// separator, denominator).
TEST_F(CsvTest, NumberFieldsAsStoredBytes) {
    struct Case {
        const char* field;
        const char* image;  // null: no number
    };
    const Case cases[] = {
        {"12", "101120000000000000000000"},
        {"-0.5", "599500000000000000000000"},
        {"1.25E-3", "097125000000000000000000"},
        {"7e+02", "102700000000000000000000"},
        {"1E99", "199100000000000000000000"},
        {"1E-99", "001100000000000000000000"},
        {"0.1E-98", "001100000000000000000000"},
        {"10E98", "199100000000000000000000"},
        {"1E+099", "199100000000000000000000"},  // the exponent's leading zeros do not count
        {"1e-0", "100100000000000000000000"},
        {"123.456e-2", "100123456000000000000000"},
        {".5", "099500000000000000000000"},
        {"5.", "100500000000000000000000"},
        {"-1234567890.12345678", "609123456789012346000000"},
        {"-0.000123456789012345678", "596123456789012346000000"},
        {"0.000000000000000000001234", "079123400000000000000000"},
        {"123456789012345678901234567890", "129123456789012346000000"},
        {"-9.9999999999999951", "601100000000000000000000"},  // a carry out of all nines
        {"99999999999999950000", "120100000000000000000000"},
        {"1.000000000000000500", "100100000000000000000000"},  // only the 16th digit rounds
        {"9.999999999999994E99", "199999999999999999000000"},
        {"-0", "000000000000000000000000"},
        {"00.00e5", "000000000000000000000000"},
        {"9.999999999999995E99", nullptr},  // rounds up past the largest exponent
        {"0.5E-99", nullptr},
        {"1E100", nullptr},
        {"0.1E100", nullptr},  // three exponent digits, whatever the value
        {"1E+-5", nullptr},
        {"1E5.0", nullptr},
        {" 1", nullptr},
        // A mantissa without a digit is no number.
        {"-", nullptr},
        {"+", nullptr},
        {".", nullptr},
        {"-.", nullptr},
        {"E5", nullptr},
        {"-e2", nullptr},
        {".E1", nullptr},
        // Fractions, reduced.
        {"=6/4", "1A41A1A20000000000000000"},
        {"=1+1/2", "1A41A1A20000000000000000"},
        {"=-2/8", "6A21A4000000000000000000"},
        {"=-1-1/2", "6A41A1A20000000000000000"},
        {"=-3-2/4", "6A43A1A20000000000000000"},
        {"=007/021", "1A21A3000000000000000000"},
        {"=12/7", "1A41A5A70000000000000000"},
        {"=1234/5", "1A6246A4A500000000000000"},
        {"=123456/7", "1A817636A4A7000000000000"},
        {"=1/99999999", "1A91A9999999900000000000"},  // ten nibbles
        {"=1/999999999", nullptr},                    // eleven
        // A numerator of 0 after the reduction leaves a plain number, not a fraction form.
        {"=4/4", "100100000000000000000000"},
        {"=-8/4", "600200000000000000000000"},
        {"=0/5", "000000000000000000000000"},
        {"=1/0", nullptr},
        {"=1-1/2", nullptr},
        {"=-1+1/2", nullptr},
        // A part without a digit is no number.
        {"=/4", nullptr},
        {"=+/4", nullptr},
        {"=1+/2", nullptr},
        {"=--1/2", nullptr},
        {"=1/", nullptr},
        {"=", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        BcdNumber value{};
        EXPECT_EQ(csv_parse_value(c.field, value), c.image != nullptr ? 1 : 0);
        EXPECT_EQ(hex(value), c.image != nullptr ? c.image : "F00000000000000000000000");
    }
    // The decimal comma: the same images with "," for ".", and "." is then no decimal point.
    csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', ','};
    for (const Case& c :
         {Case{"-1234567890,12345678", "609123456789012346000000"},
          Case{",5", "099500000000000000000000"}, Case{"1.5", nullptr}, Case{",", nullptr}}) {
        SCOPED_TRACE(c.field);
        BcdNumber value{};
        EXPECT_EQ(csv_parse_value(c.field, value), c.image != nullptr ? 1 : 0);
        EXPECT_EQ(hex(value), c.image != nullptr ? c.image : "F00000000000000000000000");
    }
}

// The text of a stored fraction from its nibbles: sign 1 or 6, the mark 0xA, a count below
// 10, digits with one or two separators; anything else gives an empty field.
TEST_F(CsvTest, FractionTextsFromStoredNibbles) {
    const auto image = [](const std::string& nibbles) {
        const std::string padded = nibbles + std::string(24 - nibbles.size(), '0');
        BcdNumber n{};
        for (size_t i = 0; i < 12; ++i) {
            n.bytes[i] = static_cast<uint8_t>(std::stoi(padded.substr(2 * i, 2), nullptr, 16));
        }
        return n;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"1A41A1A2", "=1+1/2"},
        {"6A21A4", "=-1/4"},
        {"6A43A1A2", "=-3-1/2"},
        {"1A817636A4A7", "=17636+4/7"},
        {"1A91A99999999", "=1/99999999"},
        {"2A21A4", ""},      // sign 2
        {"1AA1A1A2", ""},    // a count of 10
        {"1A61A1A1A2", ""},  // three separators
        {"1A01", ""},        // no separator
        {"1A21B4", ""},      // a nibble that is no digit
        {"1A2A14", ""},      // no numerator
        {"1A21A0", ""},      // a denominator of 0
    };
    for (const auto& [nibbles, want] : cases) {
        char text[CSV_TEXT_BUFFER];
        EXPECT_EQ(csv_fraction_text(image(nibbles), text), static_cast<int32_t>(std::strlen(want)))
            << nibbles;
        EXPECT_STREQ(text, want) << nibbles;
    }
}

TEST_F(CsvTest, DecimalCommaNeedsTheSemicolon) {
    csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', ','};
    BcdNumber value{};
    ASSERT_EQ(csv_parse_value("1,5", value), 1);
    EXPECT_EQ(hex(value), hex(from_text("1.5")));
    EXPECT_EQ(measure("1,5;2\r\n").numbers[0], 1);

    csv_settings = CsvSettings{CSV_SEPARATE_COMMA, ',', ','};  // a comma for both
    const CsvMeasure record = measure("1,5\r\n");
    EXPECT_EQ(record.max_fields, 2);  // the comma separates: 1 and 5
}

TEST_F(CsvTest, ExportTexts) {
    char text[CSV_TEXT_BUFFER];
    EXPECT_EQ(csv_format_value(from_text("-17"), text, test_number_text), 3);
    EXPECT_STREQ(text, "-17");
    csv_format_value(from_text("-2.5E-20"), text, test_number_text);
    EXPECT_STREQ(text, "-2.5E-20");
    csv_settings.decimal_char = ',';
    csv_format_value(from_text("1.5"), text, test_number_text);
    EXPECT_STREQ(text, "1,5");
    csv_format_value(fraction(1, 0, 3, 4), text, test_number_text);
    EXPECT_STREQ(text, "=3/4");
    csv_format_value(fraction(-1, 0, 3, 4), text, test_number_text);
    EXPECT_STREQ(text, "=-3/4");
    csv_format_value(fraction(1, 2, 1, 3), text, test_number_text);
    EXPECT_STREQ(text, "=2+1/3");
    csv_format_value(fraction(-1, 2, 1, 3), text, test_number_text);
    EXPECT_STREQ(text, "=-2-1/3");
    // A complex number by its real part.
    BcdNumber complex = from_text("1.5");
    complex.bytes[0] |= 0x80;
    csv_format_value(complex, text, test_number_text);
    EXPECT_STREQ(text, "1,5");
    // Errors and references give nothing.
    BcdNumber error{};
    error.bytes[0] = 0xF0;
    error.bytes[1] = 3;
    EXPECT_EQ(csv_format_value(error, text, test_number_text), 0);
    BcdNumber list{};
    list.bytes[0] = 0x20;
    EXPECT_EQ(csv_format_value(list, text, test_number_text), 0);
    // Every fraction field reads back as the value it was written from.
    for (const BcdNumber& n : {fraction(1, 0, 3, 4), fraction(-1, 2, 1, 3)}) {
        csv_format_value(n, text, test_number_text);
        BcdNumber back{};
        ASSERT_EQ(csv_parse_value(text, back), 1) << text;
        EXPECT_EQ(hex(back), hex(n));
    }
}

// ---- Measuring ---------------------------------------------------------------------------------

TEST_F(CsvTest, MeasuringLinesAndColumns) {
    CsvMeasure record = measure("1,2,3\r\n4,5");
    EXPECT_EQ(record.result, CSV_DONE);
    EXPECT_EQ(record.lines, 2);
    EXPECT_EQ(record.max_fields, 3);
    EXPECT_EQ(record.numbers[0] + record.numbers[1] + record.numbers[2], 5);
    EXPECT_EQ(record.last_line[2], 1);
    EXPECT_EQ(record.last_line[1], 2);

    csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', '.'};
    record = measure("1,2,3\r\n4,5");
    EXPECT_EQ(record.result, CSV_NOT_NUMBERS);
    EXPECT_EQ(record.max_fields, 1);
    EXPECT_EQ(record.others[0], 2);
    EXPECT_EQ(record.first_other_line, 1);
    EXPECT_EQ(record.first_other_column, 1);
    csv_settings_reset();

    record = measure("\"Title\",\"x\"\r\n'sub title'\r\n1,2\r\n\"late\",3\r\n");
    EXPECT_EQ(record.lines, 2);  // the titles are not counted; the quoted field later is data
    EXPECT_EQ(record.result, CSV_NOT_NUMBERS);
    EXPECT_EQ(record.first_other_line, 2);
    EXPECT_EQ(record.numbers[0], 1);
    EXPECT_EQ(record.numbers[1], 2);

    record = measure("");
    EXPECT_EQ(record.lines, 0);
    EXPECT_EQ(record.result, CSV_NOT_NUMBERS);  // no field at all
    record = measure("1\r\n\r\n2\r\n");
    EXPECT_EQ(record.lines, 3);
    EXPECT_EQ(record.max_fields, 1);
    EXPECT_EQ(record.result, CSV_DONE);

    CsvMeasure missing{};
    EXPECT_EQ(csv_measure(path("\\\\fls0\\none.csv").c_str(), &missing), CSV_OPEN_FAILED);
    EXPECT_EQ(csv_measure(nullptr, &missing), CSV_MISSING_ARGUMENT);
    EXPECT_EQ(csv_measure(path("\\\\fls0\\none.csv").c_str(), nullptr), CSV_MISSING_ARGUMENT);
}

// A NUL byte is no character of a text file: wherever it stands, in a number, alone, past the
// 64th character of a field or in a title line, the file is refused as holding a field that is
// no number (the editors' CSV error popup names the place) rather than read as the number
// before it.
TEST_F(CsvTest, ANulByteMakesTheFileDamaged) {
    using namespace std::string_literals;
    const struct {
        std::string content;
        int32_t line;
        int32_t column;
    } cases[] = {
        {"1,2\0,3\r\n"s, 1, 2},          {"1,2\r\n\0\r\n"s, 2, 1},
        {"1,2\r\n3,4\0"s, 2, 2},         {"1," + std::string(70, '5') + "\0"s + "6\r\n", 1, 2},
        {"\"Title\0\"\r\n1\r\n"s, 1, 1}, {"\"Title\",\0\r\n1\r\n"s, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.content));
        const CsvMeasure record = measure(c.content);
        EXPECT_EQ(record.result, CSV_NOT_NUMBERS);
        EXPECT_EQ(record.first_other_line, c.line);
        EXPECT_EQ(record.first_other_column, c.column);
    }
    // The same files without the NUL byte are numbers.
    EXPECT_EQ(measure("1,2,3\r\n").result, CSV_DONE);
    EXPECT_EQ(measure("\"Title\",\r\n1\r\n").result, CSV_DONE);

    // The field reader keeps the text before the NUL and says why.
    put("n.csv",
        "12\0"
        "3,4"s);
    const FlsHandle in = fls_open(path("\\\\fls0\\n.csv").c_str(), FLS_OPEN_READ);
    ASSERT_GE(in, 0);
    BufferedFile file;
    csv_file_init(&file, in, 0);
    char field[CSV_FIELD_BUFFER];
    EXPECT_EQ(csv_read_field(&file, field), CSV_FIELD_NUL);
    EXPECT_STREQ(field, "12");
    EXPECT_EQ(csv_read_field(&file, field), CSV_FIELD_TEXT);
    EXPECT_STREQ(field, "4");
    EXPECT_EQ(fls_close(in), FLS_OK);
}

// ---- Export and import -------------------------------------------------------------------------

TEST_F(CsvTest, ExportWritesRowsWithEmptyCells) {
    grid.columns[1] = {from_text("1"), from_text("2"), from_text("3")};
    grid.columns[3] = {from_text("4"), from_text("-5")};
    CsvTarget target = matrix_target();
    uint32_t size = 0;
    EXPECT_EQ(csv_export_target_length(target, &size), CSV_DONE);
    const std::string expected = "1,,4\r\n2,,-5\r\n3,,\r\n";
    EXPECT_EQ(size, expected.size());
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\out.csv").c_str()), CSV_DONE);
    EXPECT_EQ(get("out.csv"), expected);
    // An existing file is replaced whole (the editors ask first): no tail of a longer old text.
    put("long.csv", std::string(100, 'x'));
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\long.csv").c_str()), CSV_DONE);
    EXPECT_EQ(get("long.csv"), expected);
    // A file that may not be written is refused and kept; so is a folder that does not exist.
    put("locked.csv", "old");
    std::filesystem::permissions(pc("locked.csv"), std::filesystem::perms::owner_read);
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\locked.csv").c_str()), CSV_OPEN_FAILED);
    EXPECT_EQ(get("locked.csv"), "old");
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\none\\out.csv").c_str()), CSV_OPEN_FAILED);

    csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', ','};
    grid.columns[1][0] = from_text("1.5");
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\semi.csv").c_str()), CSV_DONE);
    EXPECT_EQ(get("semi.csv"), "1,5;;4\r\n2;;-5\r\n3;;\r\n");
}

TEST_F(CsvTest, ExportOfErrorsWritesOnlySeparators) {
    BcdNumber error{};
    error.bytes[0] = 0xF0;
    error.bytes[1] = 3;
    grid.columns[1] = {error, error};
    grid.columns[2] = {error, error};
    CsvTarget target = matrix_target();
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\e.csv").c_str()), CSV_DONE);
    EXPECT_EQ(get("e.csv"), ",\r\n,\r\n");

    grid.columns.clear();  // nothing to export
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\none.csv").c_str()), CSV_DONE);
    EXPECT_FALSE(std::filesystem::exists(pc("none.csv")));
    // A kind without an access has no size.
    target.kind = 0;
    target.access = nullptr;
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\none.csv").c_str()), CSV_NO_SIZE);
    uint32_t size = 0;
    EXPECT_EQ(csv_export_target_length(target, &size), CSV_NO_SIZE);
}

TEST_F(CsvTest, BreakingAnExportLeavesNoFile) {
    for (int i = 0; i < 300; ++i) grid.columns[1].push_back(from_text(std::to_string(i)));
    // The break comes while the file is being written, after the counting pass.
    grid.break_after = 300 + 150;
    busy_arm_break();
    CsvTarget target = matrix_target();
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\br.csv").c_str()), CSV_BROKEN_OFF);
    EXPECT_FALSE(std::filesystem::exists(pc("br.csv")));
    // A break during the counting pass creates nothing either.
    grid.fetches = 0;
    grid.break_after = 10;
    break_requested.store(0);
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\br.csv").c_str()), CSV_BROKEN_OFF);
    EXPECT_FALSE(std::filesystem::exists(pc("br.csv")));
}

TEST_F(CsvTest, AFailedWriteLeavesNoFile) {
    for (int i = 0; i < 999; ++i) grid.columns[1].push_back(from_text(std::to_string(i)));
    CsvTarget target = matrix_target();
    struct rlimit old_limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    small.rlim_cur = 3000;  // the export of 999 rows takes about 4,900 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t result = csv_export(target, path("\\\\fls0\\big.csv").c_str());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(result, CSV_STORAGE_FULL);
    EXPECT_FALSE(std::filesystem::exists(pc("big.csv")));
}

// A failed export over an existing file keeps the old file byte for byte, and so does a break.
TEST_F(CsvTest, AFailedExportKeepsTheOldFile) {
    for (int i = 0; i < 999; ++i) grid.columns[1].push_back(from_text(std::to_string(i)));
    CsvTarget target = matrix_target();
    const std::string old_text = "\"old\",\"file\"\r\n1,2\r\n";
    put("keep.csv", old_text);
    int32_t result = 0;
    {
        const FileSizeLimit full(3000);  // the export of 999 rows takes about 4,900 bytes
        ASSERT_TRUE(full.ok());
        result = csv_export(target, path("\\\\fls0\\keep.csv").c_str());
    }
    EXPECT_EQ(result, CSV_STORAGE_FULL);
    EXPECT_EQ(get("keep.csv"), old_text);
    // A break during the writing pass keeps it too.
    grid.fetches = 0;
    grid.break_after = 999 + 500;  // after the counting pass
    break_requested.store(0);
    busy_arm_break();
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\keep.csv").c_str()), CSV_BROKEN_OFF);
    EXPECT_EQ(get("keep.csv"), old_text);
}

TEST_F(CsvTest, ImportFillsExistingCells) {
    grid.columns[1] = std::vector<BcdNumber>(2);
    grid.columns[2] = std::vector<BcdNumber>(2);
    grid.columns[3] = std::vector<BcdNumber>(2);
    put("in.csv", "\"A\",\"B\",\"C\"\r\n1,=6/4,x\r\n,5\r\n7,8,9\r\n");
    CsvTarget target = matrix_target();
    EXPECT_EQ(csv_import(path("\\\\fls0\\in.csv").c_str(), target), CSV_DONE);
    EXPECT_EQ(hex(grid.columns[1][0]), hex(from_text("1")));
    EXPECT_EQ(hex(grid.columns[2][0]), hex(fraction(1, 1, 1, 2)));
    EXPECT_EQ(grid.columns[3][0].bytes[0], 0xF0);          // not a number
    EXPECT_EQ(hex(grid.columns[1][1]), hex(BcdNumber{}));  // an empty field leaves the cell
    EXPECT_EQ(hex(grid.columns[2][1]), hex(from_text("5")));
    EXPECT_EQ(grid.columns[1].size(), 2u);  // the third line is past the rows

    // From the second column on: the third field has no column and is skipped.
    grid.columns[1] = std::vector<BcdNumber>(2);
    grid.columns[2] = std::vector<BcdNumber>(2);
    grid.columns[3] = std::vector<BcdNumber>(2);
    put("in2.csv", "4,5,6\r\n");
    target = matrix_target(2);
    EXPECT_EQ(csv_import(path("\\\\fls0\\in2.csv").c_str(), target), CSV_DONE);
    EXPECT_EQ(hex(grid.columns[2][0]), hex(from_text("4")));
    EXPECT_EQ(hex(grid.columns[3][0]), hex(from_text("5")));

    grid.refuse_stores = true;
    EXPECT_EQ(csv_import(path("\\\\fls0\\in2.csv").c_str(), target), CSV_STORE_FAILED);
    EXPECT_EQ(csv_import(path("\\\\fls0\\none.csv").c_str(), target), CSV_OPEN_FAILED);
    grid.columns.clear();
    EXPECT_EQ(csv_import(path("\\\\fls0\\in2.csv").c_str(), target), CSV_DONE);
}

// ---- Lists and matrices as targets --------------------------------------------------------------

class CsvItemsTest : public CsvTest {
  protected:
    void SetUp() override {
        CsvTest::SetUp();
        heap_reset();
        mcs_block_slots_reset();
        mcs_reset();
        system_state_reset();
    }
    void TearDown() override {
        EXPECT_EQ(mcs_check(nullptr), 0);
        mcs_reset();
        mcs_block_slots_reset();
        heap_reset();
        CsvTest::TearDown();
    }

    static CalcValue value(const std::string& text) {
        CalcValue v{};
        const BcdNumber n = from_text(text);
        std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
        return v;
    }
    static void make_list(uint8_t file, int number, const std::vector<CalcValue>& elements) {
        ASSERT_EQ(item_list_create(file, number, static_cast<uint16_t>(elements.size())), 0);
        for (size_t i = 0; i < elements.size(); ++i) {
            ASSERT_EQ(
                item_list_write_element(file, number, static_cast<uint32_t>(i + 1), elements[i]),
                0);
        }
    }
    // The real parts of a list's elements; "absent" when there is no list.
    static std::vector<std::string> list_reals(uint8_t file, int number) {
        const uint16_t n = item_list_length(file, number);
        if (n == 0) return {"absent"};
        std::vector<std::string> reals;
        for (uint32_t i = 1; i <= n; ++i) {
            CalcValue element{};
            EXPECT_EQ(item_list_read_pair(element, file, number, i), 0);
            BcdNumber re{};
            std::memcpy(re.bytes, element.bytes, sizeof re.bytes);
            reals.push_back(hex(re));
        }
        return reals;
    }
    static std::vector<std::string> hexes(const std::vector<std::string>& texts) {
        std::vector<std::string> out;
        for (const auto& t : texts) out.push_back(hex(from_text(t)));
        return out;
    }
    static std::string matrix_element(uint8_t code, uint32_t row, uint32_t column) {
        CalcValue element{};
        if (item_matrix_read_element(code, element, row, column, ITEM_MATRIX) != 0) return "none";
        BcdNumber re{};
        std::memcpy(re.bytes, element.bytes, sizeof re.bytes);
        return hex(re);
    }
    static CsvTarget list_target(uint8_t file) {
        CsvTarget target{};
        target.kind = CSV_TARGET_LISTS;
        target.code = file;
        target.first_column = 1;
        return target;
    }
};

TEST_F(CsvItemsTest, MatrixFromCsvBytesAndBack) {
    const CsvMeasure size = measure("1,2\n3,4");
    ASSERT_EQ(size.result, CSV_DONE);
    ASSERT_EQ(size.lines, 2);
    ASSERT_EQ(size.max_fields, 2);
    ASSERT_EQ(item_matrix_create(1, static_cast<uint16_t>(size.lines),
                                 static_cast<uint16_t>(size.max_fields), ITEM_MATRIX),
              0);
    EXPECT_EQ(csv_import_matrix(path("\\\\fls0\\m.csv").c_str(), 1), CSV_DONE);
    EXPECT_EQ(matrix_element(1, 1, 1), hex(from_text("1")));
    EXPECT_EQ(matrix_element(1, 1, 2), hex(from_text("2")));
    EXPECT_EQ(matrix_element(1, 2, 1), hex(from_text("3")));
    EXPECT_EQ(matrix_element(1, 2, 2), hex(from_text("4")));

    // A complex element is written as its real part.
    ASSERT_EQ(item_matrix_write_element(1, 2, 1, item_test::complex(3, 9), ITEM_MATRIX), 0);
    EXPECT_EQ(csv_export_matrix(1, path("\\\\fls0\\out.csv").c_str(), test_number_text), CSV_DONE);
    EXPECT_EQ(get("out.csv"), "1,2\r\n3,4\r\n");
    uint32_t bytes = 0;
    EXPECT_EQ(csv_export_length(CSV_TARGET_MATRIX, 1, nullptr, &bytes, test_number_text), CSV_DONE);
    EXPECT_EQ(bytes, 10u);
    // The matrix wrapper exports the same as a target of the matrix with the items' access.
    CsvTarget target{};
    target.kind = CSV_TARGET_MATRIX;
    target.code = 1;
    target.first_column = 1;
    target.number_text = test_number_text;
    EXPECT_EQ(csv_export(target, path("\\\\fls0\\wrap.csv").c_str()), CSV_DONE);
    EXPECT_EQ(get("wrap.csv"), get("out.csv"));
}

TEST_F(CsvItemsTest, AnAbsentMatrixHasNoSize) {
    put("in.csv", "5\r\n");
    EXPECT_EQ(csv_export_matrix(2, path("\\\\fls0\\out.csv").c_str(), test_number_text),
              CSV_NO_SIZE);
    EXPECT_FALSE(std::filesystem::exists(pc("out.csv")));
    EXPECT_EQ(csv_import_matrix(path("\\\\fls0\\in.csv").c_str(), 2), CSV_NO_SIZE);
    uint16_t rows = 0;
    uint16_t columns = 0;
    EXPECT_NE(item_matrix_dims(2, rows, columns, ITEM_MATRIX), 0) << "no matrix is made";
}

// Lists 1 and 3 of a list file with 3 and 2 elements: three lines of three fields, the middle
// column empty and the last line's third field empty.
TEST_F(CsvItemsTest, ListFileRoundTrip) {
    make_list(1, 1, {value("1"), value("2"), value("3")});
    make_list(1, 3, {value("1.5"), item_test::complex(4, 7)});
    EXPECT_EQ(csv_export_lists(1, path("\\\\fls0\\l.csv").c_str(), test_number_text), CSV_DONE);
    EXPECT_EQ(get("l.csv"), "1,,1.5\r\n2,,4\r\n3,,\r\n");

    // Into list file 2, whose lists already have their lengths; list 2 is absent there too.
    make_list(2, 1, std::vector<CalcValue>(3));
    make_list(2, 3, std::vector<CalcValue>(2));
    CsvTarget target = list_target(2);
    EXPECT_EQ(csv_import(path("\\\\fls0\\l.csv").c_str(), target), CSV_DONE);
    EXPECT_EQ(list_reals(2, 1), hexes({"1", "2", "3"}));
    EXPECT_EQ(list_reals(2, 2), std::vector<std::string>{"absent"});
    EXPECT_EQ(list_reals(2, 3), hexes({"1.5", "4"}));
}

TEST_F(CsvItemsTest, ListImportFillsOnlyElementsThatExist) {
    make_list(1, 2, std::vector<CalcValue>(2));
    put("in.csv", "1,2,3\r\n4,5,6\r\n7,8,9\r\n");
    CsvTarget target = list_target(1);
    EXPECT_EQ(csv_import(path("\\\\fls0\\in.csv").c_str(), target), CSV_DONE);
    EXPECT_EQ(list_reals(1, 2), hexes({"2", "5"})) << "the list keeps its length";
    EXPECT_EQ(list_reals(1, 1), std::vector<std::string>{"absent"});
    EXPECT_EQ(list_reals(1, 3), std::vector<std::string>{"absent"});

    target.first_column = 2;  // the file's first column goes to List 2
    EXPECT_EQ(csv_import(path("\\\\fls0\\in.csv").c_str(), target), CSV_DONE);
    EXPECT_EQ(list_reals(1, 2), hexes({"1", "4"}));

    // No list at all: nothing to export.
    EXPECT_EQ(csv_export_lists(5, path("\\\\fls0\\none.csv").c_str(), test_number_text), CSV_DONE);
    EXPECT_FALSE(std::filesystem::exists(pc("none.csv")));
}

}  // namespace
