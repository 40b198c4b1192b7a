// A sample for the layering check's own test.
#pragma once
