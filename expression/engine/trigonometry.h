#pragma once
// Sine and cosine of 80-bit arguments for the evaluator.
//
// The C library's sinl and cosl are correct to about an ulp but cost some
// 200 ns each, most of it spent on an argument reduction that serves every
// argument up to the largest number. Formulas a user types take arguments of
// a few thousand radians at most, so these reduce x by k pi/2 with pi/2 held
// to 160 bits (the first two parts 32 bits wide, so that k times them is
// exact) and sum the Taylor series of sine or cosine over |r| <= pi/4, to an
// ulp or two in some 30 ns. Arguments of a million radians or more, and those
// that lie within 2^-40 of a multiple of pi/2 (where the reduced argument
// keeps too few of its own digits), go to the C library.

namespace kemto::expr {

long double Sine(long double x);
long double Cosine(long double x);

} // namespace kemto::expr
