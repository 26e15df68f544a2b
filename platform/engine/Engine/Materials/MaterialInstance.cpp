/*
 * Answers questions about a material through a chain of parent links. A getter looks in this
 * instance's own records or override first and otherwise passes the question to Parent, which may
 * be another instance or a root material. The setters write only this instance's arrays, and
 * nothing is cached, so a child sees a change in its parent on the next read. The recursion ends
 * only while the chain has no loop, which SetParentInternal checks before it stores a link.
 */
#include "Materials/MaterialInstance.h"

#include "Materials/Material.h"
#include "UObject/Casts.h"

DEFINE_UCLASS(UMaterialInstance)

namespace
{
template <typename RecordType>
RecordType* FindRecord(TArray<RecordType>& Records, FName ParameterName)
{
	for (RecordType& Record : Records)
	{
		if (Record.ParameterName == ParameterName) return &Record;
	}
	return nullptr;
}

template <typename RecordType>
const RecordType* FindRecord(const TArray<RecordType>& Records, FName ParameterName)
{
	// The cast selects the overload above, which only reads; without it this function would call
	// itself without end.
	return FindRecord(const_cast<TArray<RecordType>&>(Records), ParameterName);
}

template <typename RecordType, typename ValueType>
void SetRecord(TArray<RecordType>& Records, FName ParameterName, const ValueType& Value)
{
	// Overwriting in place keeps one record per name: setting Alpha to 0.5 and then 0.2 leaves a
	// single record holding 0.2.
	if (RecordType* Existing = FindRecord(Records, ParameterName))
	{
		Existing->ParameterValue = Value;
		return;
	}
	RecordType Record;
	Record.ParameterName = ParameterName;
	Record.ParameterValue = Value;
	Records.Add(Record);
}
}

UMaterial* UMaterialInstance::GetMaterial()
{
	return const_cast<UMaterial*>(static_cast<const UMaterialInstance*>(this)->GetMaterial());
}

const UMaterial* UMaterialInstance::GetMaterial() const
{
	// SetParentInternal keeps the chain free of loops.
	return Parent ? static_cast<const UMaterialInterface*>(Parent)->GetMaterial() : nullptr;
}

EBlendMode UMaterialInstance::GetBlendMode() const
{
	// The flag decides, not the value, so an instance can force BLEND_Opaque over a translucent
	// parent.
	if (BasePropertyOverrides.bOverride_BlendMode) return BasePropertyOverrides.BlendMode;
	return Parent ? Parent->GetBlendMode() : BLEND_Opaque;
}

bool UMaterialInstance::GetScalarParameterValue(FName ParameterName, float& OutValue) const
{
	if (const FScalarParameterValue* Own = FindRecord(ScalarParameterValues, ParameterName))
	{
		OutValue = Own->ParameterValue;
		return true;
	}
	return Parent && Parent->GetScalarParameterValue(ParameterName, OutValue);
}

bool UMaterialInstance::GetVectorParameterValue(FName ParameterName, FLinearColor& OutValue) const
{
	if (const FVectorParameterValue* Own = FindRecord(VectorParameterValues, ParameterName))
	{
		OutValue = Own->ParameterValue;
		return true;
	}
	return Parent && Parent->GetVectorParameterValue(ParameterName, OutValue);
}

bool UMaterialInstance::GetTextureParameterValue(FName ParameterName, UTexture*& OutValue) const
{
	if (const FTextureParameterValue* Own = FindRecord(TextureParameterValues, ParameterName))
	{
		// A record holding a null texture still counts as set: the result is true and the parent
		// is not asked.
		OutValue = Own->ParameterValue;
		return true;
	}
	return Parent && Parent->GetTextureParameterValue(ParameterName, OutValue);
}

bool UMaterialInstance::SetParentInternal(UMaterialInterface* NewParent, bool /*RecacheShaders*/)
{
	// Walks up from NewParent. If B's parent is A, making B the parent of A visits B, then A, and
	// is refused. A link that is not an instance ends the walk, and a null NewParent skips it and
	// clears the parent.
	for (const UMaterialInterface* Link = NewParent; Link;)
	{
		if (Link == this) return false;
		const UMaterialInstance* Instance = Cast<const UMaterialInstance>(Link);
		Link = Instance ? Instance->Parent : nullptr;
	}
	Parent = NewParent;
	return true;
}

void UMaterialInstance::SetScalarParameterValueInternal(FName ParameterName, float Value)
{
	SetRecord(ScalarParameterValues, ParameterName, Value);
}

void UMaterialInstance::SetVectorParameterValueInternal(FName ParameterName, const FLinearColor& Value)
{
	SetRecord(VectorParameterValues, ParameterName, Value);
}

void UMaterialInstance::SetTextureParameterValueInternal(FName ParameterName, UTexture* Value)
{
	SetRecord(TextureParameterValues, ParameterName, Value);
}

void UMaterialInstance::ClearParameterValuesInternal()
{
	// Parent and BasePropertyOverrides stay as they are.
	ScalarParameterValues.Empty();
	VectorParameterValues.Empty();
	TextureParameterValues.Empty();
}
