#pragma once
// Heap accounting for the benchmarks' peak-memory figures: a program that links
// heapcount.cpp counts every byte operator new hands out.
namespace mirel::bench {

// Bytes live on the heap now.
long long heapLive();
// Starts a new peak from what is live now; returns that.
long long heapResetPeak();
// The highest live count since the last reset.
long long heapPeak();

}  // namespace mirel::bench
