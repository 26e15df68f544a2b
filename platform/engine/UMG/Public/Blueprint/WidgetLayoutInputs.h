#pragma once

// Everything a window's layout pass reads (see Blueprint/WidgetWindow.h),
// written down bit for bit so that the window can tell whether any of it
// changed since the last pass and keep that pass's results instead. The
// fields a pass reads change only through setters that count the change
// (UWidget::GetLayoutChanges); after one the window walks its trees through
// UWidget::AddLayoutInputs, which costs far less than laying them out and
// painting them, and a change set back is found to be none.
//
// Children are known by their address: a widget marked for destruction or
// freed changes UWidget::GetLayoutEpoch, so no other widget can take its
// place unseen. The walk is bound by fetching each widget from memory; the
// order of the walk before lets it fetch those ahead.

#include "Components/Widget.h"
#include "Layout/Margin.h"

#include <cstring>
#include <type_traits>
#include <vector>

class FWidgetLayoutInputs
{
public:
	// Walks the inputs AddAll adds; true when they are those of the walk before.
	template <typename AddAllType>
	bool Unchanged(AddAllType&& AddAll)
	{
		const uint64 Epoch = UWidget::GetLayoutEpoch();
		Used = 0;
		Walk.clear();
		OwnerOf = {};
		AddAll(*this);
		const bool bSame = bWalked && Epoch == LastEpoch && Used == LastUsed && std::memcmp(Bytes.data(), LastBytes.data(), Used) == 0;
		Bytes.swap(LastBytes);
		Walk.swap(LastWalk);
		LastUsed = Used;
		LastEpoch = Epoch;
		bWalked = true;
		return bSame;
	}

	// Root's inputs, then those of every widget it holds.
	void AddTree(UWidget* Root);
	// Every widget of the last walk (the valid ones a layout pass visits and
	// the roots), each before the widget that holds it.
	template <typename VisitType>
	void ForEachWalkedChildFirst(VisitType&& Visit) const
	{
		for (auto Each = LastWalk.rbegin(); Each != LastWalk.rend(); ++Each) Visit(Each->Widget);
	}

	template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>>>
	void Add(T Value)
	{
		AddBytes(&Value, sizeof(Value));
	}
	void Add(const FVector2D& Value)
	{
		Add(Value.X);
		Add(Value.Y);
	}
	void Add(const FMargin& Value);
	void Add(const FLinearColor& Value);
	void Add(const FName& Name);
	void Add(const FString& Text);
	// What a paint record names the object by: its name while it is valid.
	void AddObjectName(const UObject* Object);
	// What the widget's paint name is made of (see UWidget::GetPaintName).
	void AddPaintName(const UWidget& Widget);
	// What layout and paint read of a brush.
	void AddBrush(const FSlateBrush& Brush);
	// A child the widget lays out: its address (and what its parent reads of
	// it when it is no longer valid); a valid one is walked.
	void AddChild(UWidget* Child);
	// Memory beyond the widget and its slot that its inputs read (its
	// slots, its tree): fetched ahead in the next walk.
	void AlsoReads(const void* Address)
	{
		if (!Walk.empty()) Walk.back().Other = Address;
	}
	// Starts fetching an object the walk reads soon.
	static void FetchObject(const void* Address, size_t Size);

private:
	void AddBytes(const void* Data, size_t Size)
	{
		if (Bytes.size() - Used < Size) Bytes.resize(2 * Bytes.size() + Size);
		std::memcpy(Bytes.data() + Used, Data, Size);
		Used += Size;
	}
	// Starts fetching what the walk will read a few widgets ahead, as the
	// walk before went: an address of that walk is only fetched, never read.
	void FetchAhead() const;

	struct FWalked
	{
		UWidget* Widget;
		const void* Slot;
		const void* Other;
	};

	std::vector<unsigned char> Bytes, LastBytes;
	size_t Used = 0, LastUsed = 0;
	uint64 LastEpoch = 0;
	bool bWalked = false;
	// Widgets still to walk.
	std::vector<UWidget*> Pending;
	// The widgets of this walk and the walk before, in walk order.
	std::vector<FWalked> Walk, LastWalk;
	// The user widget above the last outer asked about: nothing changes during
	// a walk, and the elements of one user widget come one after another.
	struct FOwnerOf
	{
		const UObject* Outer = nullptr;
		const UUserWidget* Owner = nullptr;
	} OwnerOf;
};
