// The float format kinds (f, e, g and %, through the % operator and through format) of small,
// tiny and ordinary values, printed by the interpreter and by python3, whose outputs must be
// equal. python3 serves as the output oracle only (pyvm_python3_oracle.py). The values keep away
// from exact halves, which the interpreter rounds up and python3 rounds to even, and from
// digits past the 15th, where the interpreter's multiplication by powers of ten and python3's
// exact conversion part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "pyvm_run_driver.h"

namespace pytest {
namespace {

namespace fs = std::filesystem;

// A student's table of cosines meets the first rows: values far below the last printed digit.
const char* const kValues[] = {
    "6.123e-17", "math.cos(math.pi / 2)",
    "0.05",      "-0.0005",
    "0.00096",   "0.0096",
    "-0.0096",   "1e-300",
    "0.0123",    "0.7",
    "0.93",      "0.999",
    "2.0 / 3.0", "-1.0 / 7.0",
    "123.456",   "9.37e-5",
    "4.4e-8",    "1.0e-4",
};

// Each line: the value, then every kind of the table in both notations.
std::string script() {
    std::string s = "import math\nvalues = [";
    for (const char* v : kValues) s += std::string(v) + ", ";
    s += "]\n"
         "kinds = ['.0f', '.1f', '.2f', '.3f', '.6f', '.9f', 'f', '.0e', '.2e', 'e', '.1g',\n"
         "         '.3g', 'g', '.0%', '.2%', '+.2f', ' .3e']\n"
         "for v in values:\n"
         "    print(' '.join(('%' + k) % v for k in kinds if k[-1] != '%'))\n"
         "    print(' '.join(('{:' + k + '}').format(v) for k in kinds))\n";
    return s;
}

class FormatOracleTest : public Interp {};

TEST_F(FormatOracleTest, FloatKindsPrintWhatPython3Prints) {
    fs::path dir = fs::temp_directory_path() / ("pyvm_format_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string source = script();
    std::ofstream(dir / "kinds.py", std::ios::binary) << source;
    std::string command = std::string("\"") + PYVM_PYTHON3 + "\" \"" + PYVM_PYTHON3_ORACLE +
                          "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string expected = read_file(dir / "kinds.out");
    fs::remove_all(dir);
    RunResult r = run_script(source);
    EXPECT_EQ(r.result, 0);
    // Line by line, so that a difference names its value.
    std::istringstream want(expected), got(r.out);
    std::string w, g;
    size_t line = 0;
    while (std::getline(want, w)) {
        ASSERT_TRUE(std::getline(got, g)) << "the interpreter stopped at line " << line;
        EXPECT_EQ(g, w) << "value " << kValues[line / 2];
        ++line;
    }
    EXPECT_FALSE(std::getline(got, g)) << "more lines than python3's: " << g;
    EXPECT_EQ(line, 2 * std::size(kValues));
}

}  // namespace
}  // namespace pytest
