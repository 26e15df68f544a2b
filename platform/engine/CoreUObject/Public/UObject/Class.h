#pragma once

// UClass: the reflected class of engine objects: name, package, super
// class, how to construct and duplicate instances, the class default object
// and the functions registered by name. Native classes are registered by
// GENERATED_BODY/DEFINE_UCLASS (UObject/ObjectMacros.h); content blueprints
// get a generated class ("<Asset>_C") derived from their native parent.
// UFunction: one function registered by name.

#include "Content/ContentAsset.h"
#include "UObject/FunctionParms.h"
#include "UObject/Object.h"

#include <memory>

class UFunction
{
public:
	using FInvoke = void (*)(const UFunction& Function, UObject* Target, FFunctionParmsBase& Parms);

	UFunction(FName InName, UClass* InOwner, EFunctionFlags InFlags, std::type_index InSignature, FInvoke InInvoke, std::shared_ptr<void> InTarget);

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	UClass* GetOwnerClass() const { return Owner; }
	bool HasAnyFunctionFlags(EFunctionFlags Test) const { return (Flags & Test) != 0; }
	std::type_index GetSignature() const { return Signature; }
	template <typename RetType, typename... ParamTypes>
	bool HasSignature() const
	{
		return Signature == TFunctionParmsFor<RetType, ParamTypes...>::Signature();
	}

	// Calls the function on Target; false (nothing called) when Parms has another signature.
	bool Invoke(UObject* Target, FFunctionParmsBase& Parms) const;
	// The member function pointer the registration stored (for the invoker).
	const void* GetTarget() const { return Target.get(); }

private:
	FName Name;
	UClass* Owner;
	EFunctionFlags Flags;
	std::type_index Signature;
	FInvoke InvokeFn;
	std::shared_ptr<void> Target;
};

class UClass
{
public:
	using FConstructFn = UObject* (*)(const FObjectInitializer& Initializer);
	using FDuplicateFn = UObject* (*)(const UObject& Source);

	UClass(FName InName, const FString& InPackageName, UClass* InSuper, FConstructFn InConstruct, FDuplicateFn InDuplicate);
	UClass(const UClass&) = delete;
	UClass& operator=(const UClass&) = delete;

	FName GetFName() const { return Name; }
	FString GetName() const { return Name.ToString(); }
	// "/Script/<Module>" for native classes, the asset's package for generated ones.
	const FString& GetPackageName() const { return PackageName; }
	FString GetPathName() const { return PackageName + TEXT(".") + Name.ToString(); }
	UClass* GetSuperClass() const { return Super; }
	bool IsChildOf(const UClass* SomeBase) const;
	template <typename T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}
	bool IsAbstract() const { return Construct == nullptr; }

	// The class default object, made on first request (null for abstract classes).
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <typename T>
	T* GetDefaultObject() const
	{
		return dynamic_cast<T*>(GetDefaultObject());
	}

	// This class's function of that name, or (with bIncludeSuper) the nearest base's.
	UFunction* FindFunctionByName(FName FunctionName, bool bIncludeSuper = true) const;
	void AddFunction(std::unique_ptr<UFunction> Function);

	// For a blueprint-generated class: its content manifest entry; else null.
	const FContentAsset* GetContentAsset() const { return Asset.get(); }

	// A registered class by name (native names without their A/U prefix, generated ones with "_C").
	static UClass* FindClass(FName ClassName);
	// Registers a class; the name must be new.
	static UClass* RegisterClass(std::unique_ptr<UClass> NewClass);
	// The class generated for a blueprint asset of Parent (made once per asset).
	static UClass* GetGeneratedClass(const FContentAsset& BlueprintAsset, UClass* Parent);

	UObject* ConstructInstance(const FObjectInitializer& Initializer) const { return Construct ? Construct(Initializer) : nullptr; }
	UObject* DuplicateInstance(const UObject& Source) const { return Duplicate ? Duplicate(Source) : nullptr; }
	bool CanDuplicate() const { return Duplicate != nullptr; }
	// Next number for an automatic object name of this class.
	int32 TakeUniqueNameIndex() { return NextUniqueNameIndex++; }

private:
	FName Name;
	FString PackageName;
	UClass* Super;
	FConstructFn Construct;
	FDuplicateFn Duplicate;
	std::unique_ptr<FContentAsset> Asset;
	TMap<FName, std::unique_ptr<UFunction>> Functions;
	mutable UObject* DefaultObject = nullptr;
	int32 NextUniqueNameIndex = 0;
};
