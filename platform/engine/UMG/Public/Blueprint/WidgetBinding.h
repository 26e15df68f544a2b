#pragma once

// Reflected widget and animation members of a native user widget class,
// filled when a widget of a blueprint derived from it is initialised: the
// layout's element (or animation) of the member's name, when it is of the
// member's class; otherwise the member keeps its value.
//
//   DEFINE_WIDGET_BINDING(UQuarelItem, ObjectButton)
//
// in the class's source file registers one member (public or protected).

#include "CoreUObject.h"

#include <type_traits>

class UUserWidget;

namespace StandIn
{
struct FWidgetBinding
{
	UClass* (*OwnerClass)() = nullptr;
	FName Name;
	// Sets the member from the found object when its class fits; false otherwise.
	TFunction<bool(UUserWidget& Widget, UObject* Found)> Assign;
};
void RegisterWidgetBinding(FWidgetBinding Binding);
// Every registered binding whose class is Class or one of its bases.
TArray<const FWidgetBinding*> GetWidgetBindings(const UClass* Class);

struct FWidgetBindingAutoRegister
{
	template <typename ClassType, typename MemberType>
	FWidgetBindingAutoRegister(UClass* (*OwnerClass)(), const TCHAR* Name, MemberType ClassType::*Member)
	{
		using Target = std::remove_pointer_t<MemberType>;
		static_assert(std::is_pointer_v<MemberType>, "a widget binding is a pointer member");
		FWidgetBinding Binding;
		Binding.OwnerClass = OwnerClass;
		Binding.Name = FName(Name);
		Binding.Assign = [Member](UUserWidget& Widget, UObject* Found) {
			Target* Typed = Cast<Target>(Found);
			if (!Typed) return false;
			static_cast<ClassType&>(Widget).*Member = Typed;
			return true;
		};
		RegisterWidgetBinding(std::move(Binding));
	}
};
}

// A class derived from TClass names a protected member too.
#define DEFINE_WIDGET_BINDING(TClass, Member)                                                                                                        \
	namespace                                                                                                                                        \
	{                                                                                                                                                \
	struct STANDIN_CONCAT(WidgetBindingAccess_, __LINE__) : TClass                                                                                   \
	{                                                                                                                                                \
		static auto Pointer() { return &STANDIN_CONCAT(WidgetBindingAccess_, __LINE__)::Member; }                                                    \
	};                                                                                                                                               \
	}                                                                                                                                                \
	static ::StandIn::FWidgetBindingAutoRegister STANDIN_CONCAT(WidgetBinding_, __LINE__)(                                                           \
		&TClass::StaticClass, TEXT(#Member), STANDIN_CONCAT(WidgetBindingAccess_, __LINE__)::Pointer());
