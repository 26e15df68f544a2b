#pragma once

// TQueue: an unbounded first-in first-out queue of linked nodes for one
// producer thread and one consumer thread (EQueueMode::Spsc), without locks.
// The producer only writes the head, the consumer only the tail; a node's
// link is published with release order, so the consumer sees the item whole.

#include <atomic>
#include <utility>

enum class EQueueMode
{
	Spsc
};

template <typename T, EQueueMode Mode = EQueueMode::Spsc>
class TQueue
{
	static_assert(Mode == EQueueMode::Spsc, "only the single-producer, single-consumer queue is provided");

public:
	TQueue() : Head(new FNode), Tail(Head) {}
	~TQueue()
	{
		while (Tail)
		{
			FNode* Node = Tail;
			Tail = Tail->Next.load(std::memory_order_relaxed);
			delete Node;
		}
	}
	TQueue(const TQueue&) = delete;
	TQueue& operator=(const TQueue&) = delete;

	// Producer side.
	bool Enqueue(const T& Item) { return Link(new FNode(Item)); }
	bool Enqueue(T&& Item) { return Link(new FNode(std::move(Item))); }

	// Consumer side: moves the oldest item out; false when there is none.
	bool Dequeue(T& OutItem)
	{
		FNode* Next = Tail->Next.load(std::memory_order_acquire);
		if (!Next) return false;
		OutItem = std::move(Next->Item);
		// The old sentinel goes; Next becomes the sentinel and holds no item any more.
		Next->Item = T();
		FNode* Old = Tail;
		Tail = Next;
		delete Old;
		return true;
	}
	bool IsEmpty() const { return Tail->Next.load(std::memory_order_acquire) == nullptr; }
	// Consumer side: drops every item.
	void Empty()
	{
		T Item;
		while (Dequeue(Item)) Item = T();
	}

private:
	struct FNode
	{
		FNode() = default;
		explicit FNode(const T& InItem) : Item(InItem) {}
		explicit FNode(T&& InItem) : Item(std::move(InItem)) {}
		std::atomic<FNode*> Next{nullptr};
		T Item{};
	};

	bool Link(FNode* Node)
	{
		Head->Next.store(Node, std::memory_order_release);
		Head = Node;
		return true;
	}

	FNode* Head; // newest node, written by the producer only
	FNode* Tail; // sentinel before the oldest item, written by the consumer only
};
