// A sample for the model symbol check's own test: a model that asks a yes/no question through a
// declaration of its own, which no include and no link shows, and doubles a number, as it may.
int sample_popup_wait_yes_no();
int sample_number_twice(int n);

int sample_model_asks() {
    return sample_number_twice(sample_popup_wait_yes_no());
}
