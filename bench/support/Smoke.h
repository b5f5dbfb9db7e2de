#pragma once

#include <cstdlib>

/// A smoke run (scripts/bench --smoke, which sets PARASOL_BENCH_SMOKE): every benchmark once on
/// the least work that still goes through all of its code, to show that it runs; its figures
/// mean nothing. Benchmarks whose fixed set-up or batch outweighs --benchmark_min_time shrink it.
inline bool SmokeRun() { return std::getenv("PARASOL_BENCH_SMOKE") != nullptr; }
