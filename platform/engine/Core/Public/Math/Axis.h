/*
 * Selects one coordinate axis, or none, for matrix and transform lookups.
 */
#pragma once

namespace EAxis
{
enum Type
{
	None,
	X,
	Y,
	Z
};
}
