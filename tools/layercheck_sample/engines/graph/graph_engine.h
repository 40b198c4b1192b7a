// A sample for the layering check's own test: a header of the graph engine.
#pragma once
