# Results must be the same bits on every compiler and platform: products are rounded before
# they are added (no contraction into fused multiply-add), and nothing relaxes IEEE semantics.
add_compile_options(-Wall -Wextra -Wpedantic -ffp-contract=off)
