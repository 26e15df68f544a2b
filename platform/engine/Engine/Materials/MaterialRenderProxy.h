#pragma once

// FMaterialRenderProxy: what the render thread draws a material with. Each
// material owns one per selection and hover state for its whole life.

class UMaterialInterface;

class FMaterialRenderProxy
{
public:
	FMaterialRenderProxy(const UMaterialInterface* InMaterial, bool bInSelected, bool bInHovered)
		: Material(InMaterial), bSelected(bInSelected), bHovered(bInHovered)
	{
	}

	const UMaterialInterface* GetMaterialInterface() const { return Material; }
	bool IsSelected() const { return bSelected; }

private:
	const UMaterialInterface* Material;
	bool bSelected;
	[[maybe_unused]] bool bHovered;
};
