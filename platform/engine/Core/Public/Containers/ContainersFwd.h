#pragma once

// Allocator tags: accepted for source compatibility, storage is always the heap.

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
