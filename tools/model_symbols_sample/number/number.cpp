// A sample for the model symbol check's own test: a function a model may call.
int sample_number_twice(int n) {
    return 2 * n;
}
