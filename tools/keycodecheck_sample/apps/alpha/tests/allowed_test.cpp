// Tests may name codes by number.
constexpr int kExit = 30002;
bool allowed_in_tests(int code) {
    return code == 30002;
}
