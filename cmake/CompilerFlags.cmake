# Results must be the same bits on every compiler and platform: products are rounded before
# they are added (no contraction into fused multiply-add), and nothing relaxes IEEE semantics.
# C++ only: the Windows build also compiles a resource script, whose compiler takes none of them.
set(tessaryn_cxx_flags -Wall -Wextra -Wpedantic -ffp-contract=off)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${tessaryn_cxx_flags}>")
