#pragma once

// File access shared by the showroom readers and the catalog store: whole
// files as text, JSON objects from text, the rule that keeps every path named
// by a showroom file inside the data directory, and the all-or-nothing
// rewrite of a file.

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

#include <functional>

namespace ShowRoomFiles
{
// The whole regular file as UTF-8 text; empty when it cannot be read.
FString ReadText(const FString& Path);

// The root object of Text; null when Text is not one JSON object.
TSharedPtr<FJsonObject> ParseObject(const FString& Text);

// The object in the tab-indented pretty layout.
FString WritePretty(const TSharedPtr<FJsonObject>& Object);

// A path piece from a file may be joined below the data directory: no
// leading "/" or "\", no drive letter, no ".." component, no NUL. Empty
// pieces and nested pieces ("a/b") are fine.
bool IsContainedPath(const FString& Piece);

// Replaces the file at Path with Text in UTF-8 (no byte-order mark): a
// temporary file beside it is written, flushed and synced, then moved over
// Path with MoveOver. On any failure the temporary file is removed, Path is
// untouched and the result is false.
using FMoveOver = std::function<bool(const FString& From, const FString& To)>;
bool ReplaceText(const FString& Path, const FString& Text, const FMoveOver& MoveOver);
bool RenameOver(const FString& From, const FString& To);

// The temporary file ReplaceText writes beside Path.
FString TemporaryPathFor(const FString& Path);
}
