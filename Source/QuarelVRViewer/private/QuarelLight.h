#pragma once

// A light of the scene file, placed by any number of light nodes. It owns no
// light of its own: it holds a template light component and gives every node
// that joins it a private copy of the template. A new template (a scene
// state) rebuilds every node's copy; the animation manager changes the
// copies directly through LightNodes and NodeLights.

#include "CoreMinimal.h"
#include "QuarelEntity.h"

class AQuarelLightSourceNode;
class ULightComponent;

class FQuarelLight : public IQuarelObject
{
public:
	// Stores the template (weakly) and rebuilds every live node's copy. The
	// previous template is neither changed nor destroyed.
	void SetLight(ULightComponent* Template);
	// Destroys every live node's copy and gives it a new one of the template.
	void UpdateLight();
	// Joins the node and gives it a copy; a node already joined is left alone.
	void AddLightNode(AQuarelLightSourceNode* Node);
	// Takes the node off the list (its copy and map entry stay); false when
	// it was not on it.
	bool RemoveLightNode(AQuarelLightSourceNode* Node);

	ULightComponent* GetTemplateLight() const;

	// The joined nodes, in joining order, each once.
	TArray<TWeakObjectPtr<AQuarelLightSourceNode>> LightNodes;
	// Each joined node's current copy; empty when no copy could be made.
	TMap<TWeakObjectPtr<AQuarelLightSourceNode>, TWeakObjectPtr<ULightComponent>> NodeLights;

private:
	// Copies directional, point and spot templates only; without a template
	// (or of another type) the node gets no copy and an empty entry.
	void MakeNodeCopy(AQuarelLightSourceNode* Node);

	TWeakObjectPtr<ULightComponent> TemplateLight;
};
