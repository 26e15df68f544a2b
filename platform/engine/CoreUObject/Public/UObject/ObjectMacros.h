#pragma once

// Reflection without a header tool.
//
// UCLASS, USTRUCT, UENUM, UINTERFACE, UPROPERTY, UFUNCTION, UPARAM and UMETA
// take their usual specifiers and expand to nothing. What the engine needs
// to know at run time is given by three macros:
//
//   // Header: inside the class, with the class and its direct base.
//   UCLASS()
//   class AQuarelHUD : public AHUD
//   {
//       GENERATED_BODY(AQuarelHUD, AHUD)   // ThisClass, Super, StaticClass()
//   public:
//       UFUNCTION() void ShowHelp(bool bShow);
//       UFUNCTION(BlueprintNativeEvent) void ShowDot(bool bShow);
//       virtual void ShowDot_Implementation(bool bShow);
//   };
//
//   // One source file of the module (its target has UE_MODULE_NAME, see
//   // quarel_engine_module() in platform/engine/CMakeLists.txt):
//   DEFINE_UCLASS(AQuarelHUD)                 // class "QuarelHUD" in "/Script/<Module>"
//   DEFINE_UFUNCTION(AQuarelHUD, ShowHelp)    // callable by name ("ShowHelp")
//   DEFINE_UFUNCTION_EVENT(AQuarelHUD, ShowDot)  // "ShowDot" runs ShowDot_Implementation
//   DEFINE_UFUNCTION_EXEC(AGameMode, NavigationMode)  // also a console command
//   DEFINE_UPROPERTY_STRING(UQuarelMessageBox, Title)  // FString member readable by name (UObject/StringProperty.h)
//
// GENERATED_BODY() without arguments (structs, I-interfaces) declares
// nothing. GENERATED_UCLASS_BODY(ThisClass, SuperClass) also declares the
// constructor ThisClass(const FObjectInitializer&). Both leave the access
// private, as in a class body after them.
//
// A blueprint event is raised from its native body with
//   ProcessEventByName(this, TEXT("ShowDot"), bShow);
// which runs the most derived function registered as "ShowDot" (a
// blueprint stand-in's override, else the native _Implementation) and does
// nothing when none is registered (UObject/FunctionCall.h).

#include "UObject/Class.h"
#include "UObject/StringProperty.h"

#include <type_traits>

#define UCLASS(...)
#define USTRUCT(...)
#define UENUM(...)
#define UINTERFACE(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UPARAM(...)
#define UMETA(...)

#define STANDIN_CONCAT_INNER(A, B) A##B
#define STANDIN_CONCAT(A, B) STANDIN_CONCAT_INNER(A, B)
#define STANDIN_SELECT_BODY(_1, _2, NAME, ...) NAME
#define STANDIN_NO_BODY(...) static_assert(sizeof(#__VA_ARGS__) == 1, "GENERATED_BODY takes no arguments or (ThisClass, SuperClass)");
#define STANDIN_CLASS_BODY(TClass, TSuperClass)                                                                                                      \
public:                                                                                                                                              \
	using ThisClass = TClass;                                                                                                                        \
	using Super = TSuperClass;                                                                                                                       \
	static UClass* StaticClass();                                                                                                                    \
	static UClass* GetPrivateStaticClass()                                                                                                           \
	{                                                                                                                                                \
		return StaticClass();                                                                                                                        \
	}                                                                                                                                                \
                                                                                                                                                     \
private:

#define GENERATED_BODY(...) STANDIN_SELECT_BODY(__VA_ARGS__, STANDIN_CLASS_BODY, STANDIN_NO_BODY, STANDIN_NO_BODY)(__VA_ARGS__)
#define GENERATED_UCLASS_BODY(TClass, TSuperClass)                                                                                                   \
	STANDIN_CLASS_BODY(TClass, TSuperClass)                                                                                                          \
public:                                                                                                                                              \
	TClass(const FObjectInitializer& ObjectInitializer);                                                                                             \
                                                                                                                                                     \
private:
#define GENERATED_USTRUCT_BODY(...)
#define GENERATED_IINTERFACE_BODY(...)
#define GENERATED_UINTERFACE_BODY(TClass, TSuperClass) GENERATED_UCLASS_BODY(TClass, TSuperClass)

namespace StandIn
{
// "AQuarelHUD" -> "QuarelHUD": the engine names classes without their prefix.
FName ClassNameFromCppName(const TCHAR* CppName);
// "&AQuarelHUD::ShowHelp" -> "ShowHelp".
FName FunctionNameFromQualified(const TCHAR* QualifiedName);

template <typename T>
UClass* RegisterNativeClass(const TCHAR* CppName, const TCHAR* ModuleName)
{
	UClass* SuperClass = nullptr;
	if constexpr (!std::is_same_v<T, UObject>) SuperClass = T::Super::StaticClass();
	UClass::FConstructFn Construct = nullptr;
	if constexpr (!std::is_abstract_v<T>)
	{
		Construct = [](const FObjectInitializer& Initializer) -> UObject* {
			if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
				return new T(Initializer);
			else
				return new T();
		};
	}
	UClass::FDuplicateFn Duplicate = nullptr;
	if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
	{
		Duplicate = [](const UObject& Source) -> UObject* { return new T(static_cast<const T&>(Source)); };
	}
	return UClass::RegisterClass(
		std::make_unique<UClass>(ClassNameFromCppName(CppName), FString(TEXT("/Script/")) + ModuleName, SuperClass, Construct, Duplicate));
}

// Registers the class at start-up, so that it is found by name before first use.
struct FClassAutoRegister
{
	explicit FClassAutoRegister(UClass* (*StaticClassFn)()) { StaticClassFn(); }
};

template <typename ClassType, typename RetType, typename... ParamTypes, typename MethodType>
std::unique_ptr<UFunction> MakeNativeFunction(UClass* Owner, FName Name, MethodType Method, EFunctionFlags Flags)
{
	using FParms = TFunctionParmsFor<RetType, ParamTypes...>;
	auto Stored = std::make_shared<MethodType>(Method);
	auto Invoke = [](const UFunction& Function, UObject* Target, FFunctionParmsBase& Parms) {
		auto& Typed = static_cast<FParms&>(Parms);
		const MethodType Member = *static_cast<const MethodType*>(Function.GetTarget());
		ClassType* Self = static_cast<ClassType*>(Target);
		std::apply(
			[&](auto&... Args) {
				if constexpr (std::is_void_v<RetType>)
					(Self->*Member)(Args...);
				else
					Typed.Result = (Self->*Member)(Args...);
			},
			Typed.Args);
	};
	return std::make_unique<UFunction>(Name, Owner, Flags, FParms::Signature(), Invoke, std::move(Stored));
}

struct FFunctionAutoRegister
{
	template <typename ClassType, typename RetType, typename... ParamTypes>
	FFunctionAutoRegister(UClass* (*StaticClassFn)(), const TCHAR* Name, RetType (ClassType::*Method)(ParamTypes...), EFunctionFlags Flags)
	{
		UClass* Owner = StaticClassFn();
		Owner->AddFunction(MakeNativeFunction<ClassType, RetType, ParamTypes...>(Owner, FName(Name), Method, Flags));
	}
	template <typename ClassType, typename RetType, typename... ParamTypes>
	FFunctionAutoRegister(UClass* (*StaticClassFn)(), const TCHAR* Name, RetType (ClassType::*Method)(ParamTypes...) const, EFunctionFlags Flags)
	{
		UClass* Owner = StaticClassFn();
		Owner->AddFunction(MakeNativeFunction<ClassType, RetType, ParamTypes...>(Owner, FName(Name), Method, Flags));
	}
};
}

#define DEFINE_UCLASS(TClass)                                                                                                                        \
	UClass* TClass::StaticClass()                                                                                                                    \
	{                                                                                                                                                \
		static UClass* const Class = ::StandIn::RegisterNativeClass<TClass>(TEXT(#TClass), TEXT(UE_MODULE_NAME));                                    \
		return Class;                                                                                                                                \
	}                                                                                                                                                \
	static ::StandIn::FClassAutoRegister STANDIN_CONCAT(ClassAutoRegister_, TClass)(&TClass::StaticClass);

#define STANDIN_DEFINE_FUNCTION(TClass, Name, Method, Flags)                                                                                         \
	static ::StandIn::FFunctionAutoRegister STANDIN_CONCAT(FunctionAutoRegister_, __LINE__)(&TClass::StaticClass, TEXT(Name), &TClass::Method, Flags);
#define DEFINE_UFUNCTION(TClass, Func) STANDIN_DEFINE_FUNCTION(TClass, #Func, Func, FUNC_Native)
#define DEFINE_UFUNCTION_EXEC(TClass, Func) STANDIN_DEFINE_FUNCTION(TClass, #Func, Func, FUNC_Native | FUNC_Exec)
#define DEFINE_UFUNCTION_EVENT(TClass, Func)                                                                                                         \
	STANDIN_DEFINE_FUNCTION(TClass, #Func, Func##_Implementation, FUNC_Native | FUNC_Event | FUNC_BlueprintEvent)
#define DEFINE_UPROPERTY_STRING(TClass, Member)                                                                                                      \
	static ::StandIn::FStringPropertyAutoRegister STANDIN_CONCAT(StringPropertyAutoRegister_, __LINE__)(                                             \
		&TClass::StaticClass, TEXT(#Member), [](const UObject& Object) -> const FString& { return static_cast<const TClass&>(Object).Member; });
