#pragma once

// Small fixtures of the scene-loading tests: a scratch folder per test that
// holds the scene files, profiles and images a test writes.

#include "CoreMinimal.h"
#include "Document.pb.h"
#include "QuarelData.h"
#include "QuarelProtobufReader.h"
#include "QuarelViewerGameState.h"
#include "SceneBuilder.h"
#include "World/World.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace SceneLoadingFixtures
{
class FTempFolder
{
public:
	FTempFolder()
	{
		std::string Pattern = (std::filesystem::current_path() / "scene-loading-XXXXXX").string();
		if (mkdtemp(Pattern.data())) Root = Pattern;
	}
	~FTempFolder()
	{
		std::error_code Error;
		if (!Root.empty()) std::filesystem::remove_all(Root, Error);
	}
	FTempFolder(const FTempFolder&) = delete;
	FTempFolder& operator=(const FTempFolder&) = delete;

	const std::filesystem::path& Folder() const { return Root; }
	FString Path(const std::string& Name) const { return FString((Root / Name).string().c_str()); }

	// Writes Bytes to Name (folders created on the way) and returns its path.
	FString Write(const std::string& Name, const std::string& Bytes) const
	{
		const std::filesystem::path File = Root / Name;
		std::filesystem::create_directories(File.parent_path());
		std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
		return Path(Name);
	}

private:
	std::filesystem::path Root;
};

// A 1 by 1 PNG image of one colour.
inline std::string SolidPng(uint8 R, uint8 G, uint8 B, uint8 A = 255)
{
	const auto Chunk = [](const char* Type, const std::string& Data) {
		std::string Body = std::string(Type, 4) + Data;
		const uint32 Crc = crc32(0, reinterpret_cast<const Bytef*>(Body.data()), static_cast<uInt>(Body.size()));
		const auto BigEndian = [](uint32 V) { return std::string{char(V >> 24), char(V >> 16), char(V >> 8), char(V)}; };
		return BigEndian(static_cast<uint32>(Data.size())) + Body + BigEndian(Crc);
	};
	const std::string Header{0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}; // 1 by 1, 8-bit RGBA
	const unsigned char Row[] = {0, R, G, B, A}; // filter byte, then the pixel
	uLongf Size = compressBound(sizeof(Row));
	std::string Compressed(Size, '\0');
	compress(reinterpret_cast<Bytef*>(Compressed.data()), &Size, Row, sizeof(Row));
	Compressed.resize(Size);
	return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", Header) + Chunk("IDAT", Compressed) + Chunk("IEND", "");
}

inline std::string TinyPng()
{
	return SolidPng(255, 255, 255);
}

// A world with the viewer's game state, a scratch folder for the scene
// file and what it names, and look-ups into what a load built.
class FSceneLoadTest : public ::testing::Test
{
protected:
	FSceneLoadTest() { NewWorld(); }

	// A fresh world and game state to load into.
	void NewWorld()
	{
		World = NewObject<UWorld>();
		GameState = World->SpawnActor<AQuarelViewerGameState>();
		World->SetGameState(GameState);
	}

	// Writes the document as Name in the scratch folder and loads it.
	FString Load(const QuarelProtoBuf::Document& Document, const std::string& Name = "scene.vrzel")
	{
		const FString Path = Folder.Write(Name, Document.SerializeAsString());
		QuarelProtobufReader Reader(Path, World, GameState);
		return Path;
	}

	UQuarelData* Database() const { return GameState->GetQuarelData(); }

	// The engine object registered under Guid as T, or null.
	template <typename T>
	T* Registered(const FString& Guid) const
	{
		FQuarelEntity* Entity = Database()->GetQuarelEntity(Guid);
		return Entity ? Cast<T>(Entity->GetUObject()) : nullptr;
	}

	// The shared object registered under Guid, as T (the caller knows its kind).
	template <typename T>
	TSharedPtr<T> Shared(const FString& Guid) const
	{
		FQuarelEntity* Entity = Database()->GetQuarelEntity(Guid);
		return Entity && !Entity->IsUObject() ? StaticCastSharedPtr<T>(Entity->GetQuarelObject()) : nullptr;
	}

	FTempFolder Folder;
	UWorld* World = nullptr;
	AQuarelViewerGameState* GameState = nullptr;
};
}
