#pragma once

// File access shared by the showroom readers and the catalog store: whole
// files as text, JSON objects from text, the rule that keeps every path named
// by a showroom file inside the data directory, and the all-or-nothing
// rewrite of a file.
//
// Problems that leave a showroom file unread are told on standard error,
// one line each, starting "Showroom: ".

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"

#include <functional>

namespace ShowRoomFiles
{
// No showroom file is larger: catalogs, package files and previews of a
// few megabytes at most are what the showroom is made for.
constexpr int64 MaxFileBytes = 64ll * 1024 * 1024;

// The whole regular file's bytes; false when it cannot be read, or when it
// is larger than MaxFileBytes (told on standard error, and *bOutTooLarge set).
bool ReadBytes(const FString& Path, TArray<uint8>& OutBytes, bool* bOutTooLarge = nullptr);

// The whole regular file as UTF-8 text; empty when ReadBytes fails.
FString ReadText(const FString& Path, bool* bOutTooLarge = nullptr);

// Tells on standard error that the file at Path is too large to be read.
void ReportTooLarge(const FString& Path, int64 Bytes);
void Report(const FString& Line);

// The root object of Text; null when Text is not one JSON object.
TSharedPtr<FJsonObject> ParseObject(const FString& Text);

// The object in the tab-indented pretty layout.
FString WritePretty(const TSharedPtr<FJsonObject>& Object);

// A path piece from a file may be joined below the data directory: no
// leading "/" or "\", no drive letter, no ".." component, no NUL. Empty
// pieces and nested pieces ("a/b") are fine.
bool IsContainedPath(const FString& Piece);

// Replaces the file at Path with Text in UTF-8 (no byte-order mark): a
// temporary file beside it is written, flushed and synced, given the file's
// mode, moved over Path with MoveOver, and the folder is synced so that the
// rename survives a power loss. When Path is a symbolic link its target is
// replaced (the link stays); a file that no one may write (no write bit) is
// refused. On any failure the temporary file is removed, Path is untouched,
// the result is false and OutReason says what failed.
using FMoveOver = std::function<bool(const FString& From, const FString& To)>;
bool ReplaceText(const FString& Path, const FString& Text, const FMoveOver& MoveOver, FString& OutReason);
bool RenameOver(const FString& From, const FString& To);

// The temporary file ReplaceText writes beside Path.
FString TemporaryPathFor(const FString& Path);
// The file a rewrite of Path replaces: the target when Path is a symbolic
// link that leads to one, else Path itself.
FString RewrittenPath(const FString& Path);
// A rewrite that was cut short (the viewer killed) leaves its temporary
// file: removes it when it is a regular file. Only that one name.
void RemoveStaleTemporary(const FString& Path);
}
