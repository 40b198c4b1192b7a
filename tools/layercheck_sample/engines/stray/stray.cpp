// A sample for the layering check's own test: an engine that the engines' order does not list.
