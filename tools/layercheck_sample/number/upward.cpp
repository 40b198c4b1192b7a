// A sample for the layering check's own test: the number core may not include the evaluator.
#include "eval/sample.h"
