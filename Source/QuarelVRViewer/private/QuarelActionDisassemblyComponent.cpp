#include "QuarelActionDisassemblyComponent.h"

DEFINE_UCLASS(AQuarelActionDisassemblyComponent)

AQuarelActionDisassemblyComponent::~AQuarelActionDisassemblyComponent()
{
	for (FDisassemblyStep* Step : Steps) delete Step;
}

void AQuarelActionDisassemblyComponent::AddStep(FStepRepresentation Representation)
{
	FDisassemblyStep* Step = new FDisassemblyStep();
	StepsByGuid.Add(Representation.StepGuid, Step);
	StepRepresentations.Add(Step, Representation);
	Steps.Add(Step);
}
