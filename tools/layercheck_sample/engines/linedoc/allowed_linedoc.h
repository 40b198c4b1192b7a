// A sample for the layering check's own test: the line-document engine.
#pragma once
#include "eval/sample.h"
