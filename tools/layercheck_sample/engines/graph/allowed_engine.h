// A sample for the layering check's own test: the graph engine.
#pragma once
