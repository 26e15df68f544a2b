/*
 * Turns the events of nlohmann's SAX parser into a tree of engine JSON values. A stack holds the
 * containers still open: start events push, end events pop, and a finished value goes into the
 * container now on top, under its pending key or as the next element. When the outermost object
 * closes it becomes Root. A handler that returns false stops the parser, and Parse then returns
 * null with the error text.
 */
#include "JsonSaxBuilder.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace
{
FString ToEngineText(const std::string& Utf8)
{
	return FString(FUTF8ToTCHAR(Utf8.data(), static_cast<int32>(Utf8.size())).Get());
}

// One open container: an object with the key of its next member, or an array.
struct FOpenContainer
{
	// Set for an object and null for an array; AddValue tells the two apart by this.
	TSharedPtr<FJsonObject> Object;
	TArray<TSharedPtr<FJsonValue>> Elements;
	FString PendingKey;
};

class FSaxHandler : public nlohmann::json_sax<nlohmann::json>
{
public:
	explicit FSaxHandler(int32 InMaxDepth) : MaxDepth(InMaxDepth) {}

	TSharedPtr<FJsonObject> Root;
	FString Error;

	bool null() override { return AddValue(MakeShared<FJsonValueNull>()); }
	bool boolean(bool Value) override { return AddValue(MakeShared<FJsonValueBoolean>(Value)); }
	// Numbers are stored as doubles, so integers beyond 2^53 can be rounded: 9007199254740993
	// becomes 9007199254740992.
	bool number_integer(number_integer_t Value) override { return AddNumber(static_cast<double>(Value)); }
	bool number_unsigned(number_unsigned_t Value) override { return AddNumber(static_cast<double>(Value)); }
	bool number_float(number_float_t Value, const string_t&) override { return AddNumber(Value); }
	bool string(string_t& Value) override { return AddValue(MakeShared<FJsonValueString>(ToEngineText(Value))); }
	bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }

	bool start_object(std::size_t) override
	{
		if (Stack.empty() && bHadRoot) return Fail("more than one value at the top level");
		if (Stack.empty()) bHadRoot = true;
		// Checked before the push, so at most MaxDepth containers are open: with a limit of 2, an
		// object in the root object is allowed and a third level is not.
		if (static_cast<int32>(Stack.size()) >= MaxDepth) return Fail("nested too deeply");
		FOpenContainer Container;
		Container.Object = MakeShared<FJsonObject>();
		Stack.push_back(std::move(Container));
		return true;
	}
	bool key(string_t& Value) override
	{
		// Kept in the parent's own entry, so it is still there when a nested container closes and
		// has to be attached.
		Stack.back().PendingKey = ToEngineText(Value);
		return true;
	}
	bool end_object() override
	{
		TSharedPtr<FJsonObject> Object = std::move(Stack.back().Object);
		Stack.pop_back();
		if (Stack.empty())
		{
			Root = std::move(Object);
			return true;
		}
		return AddValue(MakeShared<FJsonValueObject>(std::move(Object)));
	}
	bool start_array(std::size_t) override
	{
		if (Stack.empty()) return Fail("the top level is not an object");
		if (static_cast<int32>(Stack.size()) >= MaxDepth) return Fail("nested too deeply");
		Stack.emplace_back();
		return true;
	}
	bool end_array() override
	{
		TArray<TSharedPtr<FJsonValue>> Elements = std::move(Stack.back().Elements);
		// Popped before AddValue, so that the array is added to its parent and not to itself.
		Stack.pop_back();
		return AddValue(MakeShared<FJsonValueArray>(std::move(Elements)));
	}
	bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& Exception) override { return Fail(Exception.what()); }

private:
	bool AddNumber(double Value) { return AddValue(MakeShared<FJsonValueNumber>(Value)); }

	bool AddValue(TSharedPtr<FJsonValue> Value)
	{
		if (Stack.empty()) return Fail("the top level is not an object");
		FOpenContainer& Top = Stack.back();
		if (Top.Object)
			Top.Object->SetField(Top.PendingKey, Value);
		else
			Top.Elements.Add(std::move(Value));
		return true;
	}

	bool Fail(const char* Message)
	{
		// Keeps the first message, the one closest to the cause.
		if (Error.IsEmpty()) Error = FString(Message);
		return false;
	}

	int32 MaxDepth;
	bool bHadRoot = false;
	std::vector<FOpenContainer> Stack;
};
}

namespace JsonSaxBuilder
{
TSharedPtr<FJsonObject> Parse(const std::string& Text, int32 MaxDepth, FString& OutError)
{
	FSaxHandler Handler(MaxDepth);
	bool bParsed = false;
	try
	{
		bParsed = nlohmann::json::sax_parse(Text, &Handler);
	}
	catch (const std::exception& Exception)
	{
		// bParsed is still false after an exception, so this text reaches the caller through the
		// failure branch below.
		Handler.Error = FString(Exception.what());
	}
	if (!bParsed || !Handler.Root)
	{
		OutError = Handler.Error.IsEmpty() ? FString(TEXT("not a JSON object")) : Handler.Error;
		return TSharedPtr<FJsonObject>();
	}
	OutError = FString();
	return Handler.Root;
}
}
