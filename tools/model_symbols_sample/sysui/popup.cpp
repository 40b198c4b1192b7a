// A sample for the model symbol check's own test: an interactive function.
int sample_popup_wait_yes_no() {
    return 1;
}
