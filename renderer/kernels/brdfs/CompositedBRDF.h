#pragma once
// CompositedBRDF with the header of the components it lists. The record
// and its scratch are in core/records/CompositedBRDF.h, where the scratch
// pads and the frame loop's material fill read them.

#include "brdfs/BRDF.h"
#include "core/records/CompositedBRDF.h"
