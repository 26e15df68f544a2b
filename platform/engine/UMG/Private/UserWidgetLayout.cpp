#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBinding.h"
#include "Blueprint/WidgetLayoutInputs.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/ContentWidget.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridSlot.h"
#include "Content/ContentAsset.h"
#include "Textures/Texture2D.h"
#include "WidgetNesting.h"

#include <nlohmann/json.hpp>

DEFINE_UCLASS(UWidgetTree)

namespace
{
FString StringOf(const nlohmann::json& Value)
{
	return Value.is_string() ? FString(Value.get<std::string>().c_str()) : FString();
}

const nlohmann::json* Member(const nlohmann::json& Object, const char* Key)
{
	const auto Found = Object.find(Key);
	return Found == Object.end() ? nullptr : &*Found;
}

// The class of a layout element: a registered widget class of that name, else a plain widget.
UClass* LayoutElementClass(const nlohmann::json& Element)
{
	const nlohmann::json* Kind = Member(Element, "class");
	if (!Kind || !Kind->is_string()) return UWidget::StaticClass();
	UClass* Class = UClass::FindClass(FName(StringOf(*Kind)));
	return Class && Class->IsChildOf(UWidget::StaticClass()) ? Class : UWidget::StaticClass();
}

bool ReadSize(const nlohmann::json& Object, FVector2D& OutSize)
{
	const nlohmann::json* Size = Member(Object, "size");
	if (!Size || !Size->is_array() || Size->size() != 2 || !(*Size)[0].is_number() || !(*Size)[1].is_number()) return false;
	OutSize = FVector2D((*Size)[0].get<float>(), (*Size)[1].get<float>());
	return true;
}

// "alignment": [horizontal, vertical], e.g. ["Center", "Fill"]; unknown names keep the default.
void ReadAlignment(const nlohmann::json& Object, EHorizontalAlignment& OutHorizontal, EVerticalAlignment& OutVertical)
{
	const nlohmann::json* Alignment = Member(Object, "alignment");
	if (!Alignment || !Alignment->is_array() || Alignment->size() != 2) return;
	const FString H = StringOf((*Alignment)[0]);
	const FString V = StringOf((*Alignment)[1]);
	if (H == TEXT("Fill"))
		OutHorizontal = HAlign_Fill;
	else if (H == TEXT("Left"))
		OutHorizontal = HAlign_Left;
	else if (H == TEXT("Center"))
		OutHorizontal = HAlign_Center;
	else if (H == TEXT("Right"))
		OutHorizontal = HAlign_Right;
	if (V == TEXT("Fill"))
		OutVertical = VAlign_Fill;
	else if (V == TEXT("Top"))
		OutVertical = VAlign_Top;
	else if (V == TEXT("Center"))
		OutVertical = VAlign_Center;
	else if (V == TEXT("Bottom"))
		OutVertical = VAlign_Bottom;
}

// "padding": one number for all sides, or [left, top, right, bottom].
void ReadPadding(const nlohmann::json& Object, FMargin& OutPadding)
{
	const nlohmann::json* Padding = Member(Object, "padding");
	if (!Padding) return;
	if (Padding->is_number())
		OutPadding = FMargin(Padding->get<float>());
	else if (Padding->is_array() && Padding->size() == 4 &&
		std::all_of(Padding->begin(), Padding->end(), [](const nlohmann::json& V) { return V.is_number(); }))
		OutPadding = FMargin((*Padding)[0].get<float>(), (*Padding)[1].get<float>(), (*Padding)[2].get<float>(), (*Padding)[3].get<float>());
}

void ReadVisibility(const nlohmann::json& Object, UWidget& Widget)
{
	const FString Name = Member(Object, "visibility") ? StringOf(*Member(Object, "visibility")) : FString();
	for (ESlateVisibility V : {ESlateVisibility::Visible, ESlateVisibility::Collapsed, ESlateVisibility::Hidden, ESlateVisibility::HitTestInvisible,
			 ESlateVisibility::SelfHitTestInvisible})
	{
		if (Name == SlateVisibility::ToString(V)) Widget.SetVisibility(V);
	}
}

// A colour [r, g, b, a] (linear) under Key.
bool ReadColor(const nlohmann::json& Object, const char* Key, FLinearColor& OutColor)
{
	const nlohmann::json* Color = Member(Object, Key);
	if (!Color || !Color->is_array() || Color->size() != 4 ||
		!std::all_of(Color->begin(), Color->end(), [](const nlohmann::json& V) { return V.is_number(); }))
		return false;
	OutColor = FLinearColor((*Color)[0].get<float>(), (*Color)[1].get<float>(), (*Color)[2].get<float>(), (*Color)[3].get<float>());
	return true;
}

// The texture a "brushImage" names by its object path, or null.
UTexture2D* ReadImage(const nlohmann::json& Object)
{
	const nlohmann::json* Image = Member(Object, "brushImage");
	return Image && Image->is_string() ? LoadObject<UTexture2D>(nullptr, *StringOf(*Image)) : nullptr;
}

// A border's "brushColor" (what its background is drawn with), "brushTint"
// (its brush's own tint, which a new brush replaces), "brushImage" (a
// texture its brush shows) and "catchesPointer" (presses over it stop there).
void ReadBorder(const nlohmann::json& Object, UBorder& Border)
{
	FLinearColor Color;
	if (ReadColor(Object, "brushColor", Color)) Border.SetBrushColor(Color);
	FSlateBrush Brush = Border.GetBrush();
	if (ReadColor(Object, "brushTint", Color)) Brush.TintColor = FSlateColor(Color);
	if (UTexture2D* Texture = ReadImage(Object))
	{
		Brush.SetResourceObject(Texture);
		Brush.ImageSize = FVector2D(static_cast<float>(Texture->GetSizeX()), static_cast<float>(Texture->GetSizeY()));
	}
	Border.SetBrush(Brush);
	if (const nlohmann::json* Catches = Member(Object, "catchesPointer"); Catches && Catches->is_boolean())
		Border.SetCatchesPointer(Catches->get<bool>());
}

// A button's "brushImage" (a texture every state's brush shows, at its
// size), "brushColor" (every state's brush tint), "hoverColor" (the hovered
// and pressed brushes' tint) and "onClicked" (a function of the user widget,
// bound by name to its clicks).
void ReadButton(const nlohmann::json& Object, UButton& Button, UUserWidget& Owner)
{
	FButtonStyle Style = Button.GetStyle();
	if (UTexture2D* Texture = ReadImage(Object))
	{
		for (FSlateBrush* Brush : {&Style.Normal, &Style.Hovered, &Style.Pressed, &Style.Disabled})
		{
			Brush->SetResourceObject(Texture);
			Brush->ImageSize = FVector2D(static_cast<float>(Texture->GetSizeX()), static_cast<float>(Texture->GetSizeY()));
		}
	}
	FLinearColor Color;
	if (ReadColor(Object, "brushColor", Color))
	{
		for (FSlateBrush* Brush : {&Style.Normal, &Style.Hovered, &Style.Pressed, &Style.Disabled}) Brush->TintColor = FSlateColor(Color);
	}
	if (ReadColor(Object, "hoverColor", Color))
	{
		for (FSlateBrush* Brush : {&Style.Hovered, &Style.Pressed}) Brush->TintColor = FSlateColor(Color);
	}
	Button.SetStyle(Style);
	if (const nlohmann::json* Clicked = Member(Object, "onClicked"); Clicked && Clicked->is_string())
	{
		FOnButtonClickedEvent::FDelegate Handler;
		Handler.BindUFunction(&Owner, FName(StringOf(*Clicked)));
		Button.OnClicked.Add(Handler);
	}
}

void ApplySlotData(const nlohmann::json& Element, UPanelSlot& Slot)
{
	EHorizontalAlignment Horizontal = Slot.GetHorizontalAlignment();
	EVerticalAlignment Vertical = Slot.GetVerticalAlignment();
	FMargin Padding = Slot.GetPadding();
	ReadAlignment(Element, Horizontal, Vertical);
	ReadPadding(Element, Padding);
	Slot.SetHorizontalAlignment(Horizontal);
	Slot.SetVerticalAlignment(Vertical);
	Slot.SetPadding(Padding);
	if (UUniformGridSlot* Grid = Cast<UUniformGridSlot>(&Slot))
	{
		if (const nlohmann::json* Row = Member(Element, "row"); Row && Row->is_number_integer()) Grid->SetRow(Row->get<int32>());
		if (const nlohmann::json* Column = Member(Element, "column"); Column && Column->is_number_integer()) Grid->SetColumn(Column->get<int32>());
	}
}
}

void UUserWidget::MakeLayoutElements(const FContentAsset& Asset)
{
	const nlohmann::json& Properties = Asset.GetProperties();
	// Assets come most derived first: the first size and alignment given hold.
	FVector2D Size;
	if (ReadSize(Properties, Size) && GetDesiredSizeOverride() == FVector2D(0.0f, 0.0f)) SetDesiredSizeOverride(Size);
	if (!bViewportAlignmentRead && Member(Properties, "alignment"))
	{
		EHorizontalAlignment Horizontal = ViewportHorizontalAlignment;
		EVerticalAlignment Vertical = ViewportVerticalAlignment;
		ReadAlignment(Properties, Horizontal, Vertical);
		SetViewportAlignment(Horizontal, Vertical);
		bViewportAlignmentRead = true;
	}
	const nlohmann::json* Layout = Member(Properties, "widgets");
	if (!Layout || !Layout->is_array()) return;
	// The elements by name, as GetWidgetFromName finds them (the first one
	// standing): a layout of many elements is not searched once per element.
	TMap<FName, UWidget*> ByName;
	for (UWidget* Widget : LayoutWidgets)
	{
		if (IsValid(Widget) && !ByName.Contains(Widget->GetFName())) ByName.Add(Widget->GetFName(), Widget);
	}
	const auto Named = [&ByName](const FName& Name) {
		UWidget* const* Found = ByName.Find(Name);
		return Found && IsValid(*Found) ? *Found : nullptr;
	};
	// Made first, placed second: a parent may come after its children in the list.
	TArray<TPair<UWidget*, const nlohmann::json*>> Made;
	for (const nlohmann::json& Element : *Layout)
	{
		const nlohmann::json* Name = Element.is_object() ? Member(Element, "name") : nullptr;
		if (!Name || !Name->is_string()) continue;
		const FName ElementName(StringOf(*Name));
		if (Named(ElementName)) continue;
		UClass* ElementClass = LayoutElementClass(Element);
		if (StandIn::RefuseSelfNesting(ElementClass, ElementName)) continue;
		UWidget* Widget = NewObject<UWidget>(this, ElementClass, ElementName);
		if (!Widget) continue;
		if (UUserWidget* Nested = Cast<UUserWidget>(Widget)) Nested->Initialize();
		if (ReadSize(Element, Size)) Widget->SetDesiredSizeOverride(Size);
		ReadVisibility(Element, *Widget);
		if (UBorder* Frame = Cast<UBorder>(Widget)) ReadBorder(Element, *Frame);
		if (UButton* Button = Cast<UButton>(Widget)) ReadButton(Element, *Button, *this);
		if (UTextBlock* Text = Cast<UTextBlock>(Widget))
		{
			if (Member(Element, "text")) Text->SetText(FText::FromString(StringOf(*Member(Element, "text"))));
			// The owner's member, read when the block is measured and painted:
			// the owner may set it after the layout is made.
			if (const nlohmann::json* From = Member(Element, "textFrom"); From && From->is_string()) Text->SetTextFrom(this, FName(StringOf(*From)));
		}
		LayoutWidgets.Add(Widget);
		ByName.Add(ElementName, Widget);
		Made.Add(TPair<UWidget*, const nlohmann::json*>(Widget, &Element));
	}
	for (const TPair<UWidget*, const nlohmann::json*>& Each : Made)
	{
		// A parent that is missing, no panel, the element itself or inside it,
		// or a border or button that already holds one, leaves the element at the top.
		UPanelWidget* Top = Cast<UPanelWidget>(GetRootWidget());
		const nlohmann::json* ParentName = Member(*Each.Value, "parent");
		UPanelWidget* Parent = ParentName ? Cast<UPanelWidget>(Named(FName(StringOf(*ParentName)))) : nullptr;
		// Only an element that holds others already can be above its parent:
		// a chain listed from its top is placed without walking up it.
		const UPanelWidget* AsPanel = Cast<UPanelWidget>(Each.Key);
		if (Parent == Each.Key || (AsPanel && AsPanel->GetChildrenCount() > 0))
		{
			for (const UWidget* Up = Parent; Up; Up = Up->GetParent())
			{
				if (Up == Each.Key) Parent = nullptr;
			}
		}
		const UContentWidget* OneChild = Cast<UContentWidget>(Parent);
		if (!Parent || (OneChild && OneChild->GetContent())) Parent = Top;
		if (UPanelSlot* Slot = Parent ? Parent->AddChild(Each.Key) : nullptr) ApplySlotData(*Each.Value, *Slot);
	}
}

void UUserWidget::FillBoundMembers()
{
	for (const StandIn::FWidgetBinding* Binding : StandIn::GetWidgetBindings(GetClass()))
	{
		UObject* Found = GetWidgetFromName(Binding->Name);
		if (!Found) Found = GetAnimationFromName(Binding->Name);
		if (Found) Binding->Assign(*this, Found);
	}
}

FVector2D UUserWidget::ComputeDesiredSize() const
{
	const UWidget* Root = GetRootWidget();
	return Root ? Root->GetDesiredSize() : FVector2D(0.0f, 0.0f);
}

void UUserWidget::ArrangeChildren(const FGeometry& MyGeometry, TArray<FArrangedWidget>& OutChildren) const
{
	if (UWidget* Root = GetRootWidget())
		OutChildren.Add(UPanelWidget::ArrangeChild(MyGeometry, Root, FVector2D(0.0f, 0.0f), MyGeometry.GetLocalSize()));
}

void UUserWidget::AddLayoutInputs(FWidgetLayoutInputs& Inputs) const
{
	Super::AddLayoutInputs(Inputs);
	Inputs.AlsoReads(WidgetTree);
	Inputs.AddChild(GetRootWidget());
	Inputs.Add(ViewportHorizontalAlignment);
	Inputs.Add(ViewportVerticalAlignment);
}

FReply UUserWidget::HandlePointerEvent(EWidgetPointerEvent Event, const FGeometry& MyGeometry, const FPointerEvent& PointerEvent)
{
	switch (Event)
	{
	case EWidgetPointerEvent::MouseButtonDown:
		return NativeOnMouseButtonDown(MyGeometry, PointerEvent);
	case EWidgetPointerEvent::MouseButtonUp:
		return NativeOnMouseButtonUp(MyGeometry, PointerEvent);
	case EWidgetPointerEvent::MouseMove:
		return NativeOnMouseMove(MyGeometry, PointerEvent);
	case EWidgetPointerEvent::TouchStarted:
		return NativeOnTouchStarted(MyGeometry, PointerEvent);
	case EWidgetPointerEvent::TouchMoved:
		return NativeOnTouchMoved(MyGeometry, PointerEvent);
	case EWidgetPointerEvent::TouchEnded:
		return NativeOnTouchEnded(MyGeometry, PointerEvent);
	}
	return FReply::Unhandled();
}

void UUserWidget::HandlePointerEnter(const FGeometry& MyGeometry, const FPointerEvent& PointerEvent)
{
	NativeOnMouseEnter(MyGeometry, PointerEvent);
}

void UUserWidget::HandlePointerLeave(const FPointerEvent& PointerEvent)
{
	NativeOnMouseLeave(PointerEvent);
}

UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName, UClass* Required)
{
	if (!WidgetClass || !WidgetClass->IsChildOf(Required)) return nullptr;
	UObject* Owner = GetOuter() ? GetOuter() : this;
	if (StandIn::RefuseSelfNesting(WidgetClass, WidgetName)) return nullptr;
	UWidget* Widget = NewObject<UWidget>(Owner, WidgetClass, WidgetName);
	if (UUserWidget* Nested = Cast<UUserWidget>(Widget))
	{
		if (UUserWidget* Parent = Cast<UUserWidget>(GetOuter())) Nested->SetOwningPlayer(Parent->GetOwningPlayer());
		Nested->Initialize();
	}
	return Widget;
}

namespace
{
TArray<StandIn::FWidgetBinding>& Bindings()
{
	static auto* const List = new TArray<StandIn::FWidgetBinding>();
	return *List;
}
}

void StandIn::RegisterWidgetBinding(FWidgetBinding Binding)
{
	Bindings().Add(std::move(Binding));
}

TArray<const StandIn::FWidgetBinding*> StandIn::GetWidgetBindings(const UClass* Class)
{
	TArray<const FWidgetBinding*> Found;
	for (const FWidgetBinding& Binding : Bindings())
	{
		if (Class && Class->IsChildOf(Binding.OwnerClass())) Found.Add(&Binding);
	}
	return Found;
}
