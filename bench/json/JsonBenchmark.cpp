// A catalog as large as a big showroom holds: 20,000 package ids plus an
// unknown key of the same size, about 2 MB of text.
#include "Serialization/JsonSerializer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace
{
// The count is used twice, once for the plain ids and once for the history records, so the text
// holds 40,000 ids.
constexpr int kPackages = 20000;

// The unsigned factor makes the product wrap modulo 2^32, and since it is odd, different indexes
// get different first groups. Index 1 gives 9e3779b1-1c2d-4e5f-8a9b-000000000001.
std::string PackageId(int Index)
{
	// An id takes 36 characters plus the terminator, so 37 of the 40 bytes are used.
	char Id[40];
	std::snprintf(Id, sizeof(Id), "%08x-1c2d-4e5f-8a9b-%012d", Index * 2654435761u, Index);
	return Id;
}

const std::string& CatalogText()
{
	static const std::string Text = [] {
		// The two escaped bytes are one character in UTF-8, so the text has one byte more than it
		// has characters.
		std::string Out = "{\"GUID\": \"big-catalog\", \"Title\": \"Gro\xc3\x9f\", \"Packages\": [";
		for (int I = 0; I < kPackages; ++I) Out += (I ? ", \"" : "\"") + PackageId(I) + "\"";
		Out += "], \"History\": [";
		for (int I = 0; I < kPackages; ++I)
			Out += std::string(I ? ", " : "") + "{\"ID\": \"" + PackageId(I) + "\", \"Added\": " + std::to_string(1600000000 + I) +
				", \"Note\": \"imported\"}";
		Out += "], \"VisibleTags\": [\"all\"]}";
		return Out;
	}();
	return Text;
}

const FString& CatalogFString()
{
	static const FString Text(FUTF8ToTCHAR(CatalogText().data(), static_cast<int32>(CatalogText().size())).Get());
	return Text;
}

// The result of Deserialize is dropped and callers use the object without a check, so CatalogText
// must stay valid JSON.
TSharedPtr<FJsonObject> Parse()
{
	TSharedPtr<FJsonObject> Object;
	FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(CatalogFString()), Object);
	return Object;
}

void JsonModuleParse(benchmark::State& State)
{
	for (auto _ : State) benchmark::DoNotOptimize(Parse());
	// The rate counts UTF-8 bytes, not the size of the FString, so it compares directly with
	// NlohmannParse.
	State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(CatalogText().size()));
}

void JsonModuleAccessorReads(benchmark::State& State)
{
	const TSharedPtr<FJsonObject> Object = Parse();
	for (auto _ : State)
	{
		// The text spells this key "GUID"; the lookup relies on key comparison ignoring case. The
		// sum comes to 11 + 4 + 20,000 * 36 = 720,015.
		int64_t Length = Object->GetStringField(TEXT("guid")).Len() + Object->GetStringField(TEXT("Title")).Len();
		for (const TSharedPtr<FJsonValue>& Id : Object->GetArrayField(TEXT("Packages"))) Length += Id->AsString().Len();
		benchmark::DoNotOptimize(Length);
	}
}

void JsonModulePrettyRewrite(benchmark::State& State)
{
	const TSharedPtr<FJsonObject> Object = Parse();
	for (auto _ : State)
	{
		FString Text;
		FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text, 0));
		benchmark::DoNotOptimize(Text.Len());
	}
}

void NlohmannParse(benchmark::State& State)
{
	for (auto _ : State) benchmark::DoNotOptimize(nlohmann::json::parse(CatalogText()));
	State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(CatalogText().size()));
}

void NlohmannDump(benchmark::State& State)
{
	const nlohmann::json Object = nlohmann::json::parse(CatalogText());
	// One tab per level matches the indentation of the pretty print policy above.
	for (auto _ : State) benchmark::DoNotOptimize(Object.dump(1, '\t'));
}

BENCHMARK(JsonModuleParse)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonModuleAccessorReads)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonModulePrettyRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDump)->Unit(benchmark::kMillisecond);
}
