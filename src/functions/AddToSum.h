#pragma once

// sum + x in single precision with sum kept as the first operand. When both are NaN the
// processor returns the first operand's NaN, so the order decides the payload of a window that
// holds two different NaNs. The compiler takes + as commutative and may swap the operands when
// it unrolls a loop; the instruction written out keeps them as the sum is written.
inline float AddToSum(float sum, float x) {
    asm("addss %1, %0" : "+x"(sum) : "x"(x));
    return sum;
}
