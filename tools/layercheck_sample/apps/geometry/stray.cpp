// A sample for the layering check's own test: a source file at Geometry's top stands in none of
// its folders, so no order holds it.
