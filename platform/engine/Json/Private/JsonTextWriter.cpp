/*
 * Turns a tree of JSON values into UTF-8 text in one recursive pass. Write makes a single
 * FTextWriter, whose WriteObject, WriteArray and WriteValue call each other down the tree and
 * append to the shared Out. IndentLevel rises on entering a non-empty container and falls before
 * its closing bracket.
 */
#include "Dom/JsonObject.h"
#include "Serialization/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace
{
class FTextWriter
{
public:
	FTextWriter(bool bInPretty, int32 InIndentLevel) : bPretty(bInPretty), IndentLevel(InIndentLevel) {}

	std::string Out;

	void WriteObject(const FJsonObject& Object)
	{
		// An empty object leaves before any indenting, so it stays {} on one line in the pretty
		// layout too.
		if (Object.Values.Num() == 0)
		{
			Out += "{}";
			return;
		}
		Out += '{';
		++IndentLevel;
		bool bFirst = true;
		for (const auto& Member : Object.Values)
		{
			BeginItem(bFirst);
			WriteString(Member.Key);
			Out += bPretty ? ": " : ":";
			WriteValue(Member.Value);
		}
		// Lowered before the line break, so from level 0 the members get one tab and the closing
		// brace none.
		--IndentLevel;
		NewLine();
		Out += '}';
	}

private:
	void WriteArray(const TArray<TSharedPtr<FJsonValue>>& Elements)
	{
		if (Elements.Num() == 0)
		{
			Out += "[]";
			return;
		}
		Out += '[';
		++IndentLevel;
		bool bFirst = true;
		for (const TSharedPtr<FJsonValue>& Element : Elements)
		{
			BeginItem(bFirst);
			WriteValue(Element);
		}
		--IndentLevel;
		NewLine();
		Out += ']';
	}

	void WriteValue(const TSharedPtr<FJsonValue>& Value)
	{
		// A null pointer is written as null, and so is a value of type None.
		switch (Value ? Value->Type : EJson::Null)
		{
		case EJson::String:
			WriteString(Value->AsString());
			break;
		case EJson::Number:
			WriteNumber(Value->AsNumber());
			break;
		case EJson::Boolean:
			Out += Value->AsBool() ? "true" : "false";
			break;
		case EJson::Array:
			WriteArray(Value->AsArray());
			break;
		case EJson::Object:
			WriteObject(*Value->AsObject());
			break;
		default:
			Out += "null";
			break;
		}
	}

	void WriteNumber(double Number)
	{
		// JSON has no text for infinities or NaN.
		if (!std::isfinite(Number))
			Out += "null";
		else
			Out += TCHAR_TO_UTF8(*JsonNumberText::ToText(Number));
	}

	void WriteString(const FString& Text)
	{
		const FTCHARToUTF8 Utf8(*Text, Text.Len());
		const char* const Begin = Utf8.Get();
		const char* const End = Begin + Utf8.Length();
		// Plain printable ASCII needs no escaping; anything else goes through nlohmann's escaper.
		if (std::all_of(Begin, End, [](char C) { return C >= 0x20 && C != '"' && C != '\\' && C != 0x7f; }))
		{
			Out += '"';
			Out.append(Begin, End);
			Out += '"';
			return;
		}
		Out += nlohmann::json(std::string(Begin, End)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
	}

	void BeginItem(bool& bFirst)
	{
		if (!bFirst) Out += ',';
		bFirst = false;
		NewLine();
	}

	void NewLine()
	{
		if (!bPretty) return;
		Out += '\n';
		// Clamped because a negative level cast to size_t would ask for a huge run of tabs.
		Out.append(static_cast<size_t>(IndentLevel > 0 ? IndentLevel : 0), '\t');
	}

	bool bPretty;
	int32 IndentLevel;
};
}

namespace JsonTextWriter
{
std::string Write(const FJsonObject& Object, bool bPretty, int32 IndentLevel)
{
	FTextWriter Writer(bPretty, IndentLevel);
	Writer.WriteObject(Object);
	return std::move(Writer.Out);
}
}
