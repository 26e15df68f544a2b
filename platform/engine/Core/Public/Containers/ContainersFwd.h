#pragma once

// Allocator tags. TInlineAllocator<N> keeps an array's first N elements inside
// it (Containers/InlineArray.h); otherwise storage is the heap.

class FDefaultAllocator
{
};
template <int NumInlineElements>
class TInlineAllocator
{
};

template <typename T, typename Allocator = FDefaultAllocator>
class TArray;
template <typename ElementType, bool bInAllowDuplicateKeys>
struct DefaultKeyFuncs;
template <typename ElementType, typename KeyFuncs = DefaultKeyFuncs<ElementType, false>>
class TSet;
template <typename KeyType, typename ValueType>
class TMap;
template <typename KeyType, typename ValueType>
class TMultiMap;
class FString;
