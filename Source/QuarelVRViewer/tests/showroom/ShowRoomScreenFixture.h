/*
 * Writes catalogs, package records and encoded previews below the relative "ShowRoom" folder, then
 * opens the level in showroom mode and hands the test its browser widget. The files have to be
 * there before OpenShowRoom, because the tiles are built from them while the level opens. Tests
 * then find tiles by package id, compare the grid as a short string and send input to the widgets.
 * What a tap or click led to is read from the engine's record of level openings.
 */
#pragma once

// A showroom data directory of packages with real PNG or JPEG previews, and
// the viewer's level opened on the showroom screen over it.

#include "Blueprint/WidgetInput.h"
#include "Components/Button.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/UniformGridPanel.h"
#include "GameFramework/GameViewportClient.h"
#include "MobileShowRoom/QuarelShowRoomHoverWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidgetElement.h"
#include "ShowRoomFixture.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <vector>

class ShowRoomScreenFixture : public ShowRoomFixture
{
protected:
	// Writes a flat grey picture of value 128, which the picture tests look for on screen. The
	// folder must exist already; a failed assertion leaves this helper but not the calling test.
	static void WritePng(const std::string& Path, int Width, int Height)
	{
		std::vector<unsigned char> Pixels(static_cast<size_t>(Width * Height * 3), 128);
		png_image Image;
		// libpng's simplified API expects the structure zeroed, with the version set, before its
		// first use.
		std::memset(&Image, 0, sizeof(Image));
		Image.version = PNG_IMAGE_VERSION;
		Image.width = static_cast<png_uint_32>(Width);
		Image.height = static_cast<png_uint_32>(Height);
		Image.format = PNG_FORMAT_RGB;
		ASSERT_TRUE(png_image_write_to_file(&Image, Path.c_str(), 0, Pixels.data(), Width * 3, nullptr));
	}

	// Writes a flat grey JPEG of value 90 with the default quality. The folder must exist already.
	static void WriteJpeg(const std::string& Path, int Width, int Height)
	{
		FILE* File = std::fopen(Path.c_str(), "wb");
		ASSERT_TRUE(File);
		jpeg_compress_struct Info;
		jpeg_error_mgr Errors;
		// The error handler has to be in place before jpeg_create_compress, which may already
		// report through it.
		Info.err = jpeg_std_error(&Errors);
		jpeg_create_compress(&Info);
		jpeg_stdio_dest(&Info, File);
		Info.image_width = static_cast<JDIMENSION>(Width);
		Info.image_height = static_cast<JDIMENSION>(Height);
		Info.input_components = 3;
		Info.in_color_space = JCS_RGB;
		// Takes the input colour space into account, so that must be set first.
		jpeg_set_defaults(&Info);
		jpeg_start_compress(&Info, TRUE);
		std::vector<unsigned char> Row(static_cast<size_t>(Width * 3), 90);
		// jpeg_write_scanlines advances next_scanline, which ends the loop. The same row is
		// written for the full height.
		while (Info.next_scanline < Info.image_height)
		{
			JSAMPROW RowPointer = Row.data();
			jpeg_write_scanlines(&Info, &RowPointer, 1);
		}
		// Writes out what is still buffered, so the file may be closed only after this.
		jpeg_finish_compress(&Info);
		jpeg_destroy_compress(&Info);
		std::fclose(File);
	}

	// Package Id with a scene link and a preview of Width x Height (".JPG" when bJpeg).
	static void WritePackage(const std::string& Id, int Width, int Height, bool bJpeg = false)
	{
		const std::string Folder = "ShowRoom/Shared Packages/" + Id + "/";
		const std::string Preview = std::string("preview.") + (bJpeg ? "JPG" : "png");
		// Write creates the package's folder, so the record goes first and the preview after it.
		// The scene file is linked but not made. The image's type stays "png" even for a JPEG.
		Write(Folder + Id + ".json",
			R"({"Package": {"ID": ")" + Id + R"(", "Title": "Title )" + Id + R"(", "Publisher": "Pub", "_Date": "2026",
			"ImageID": "img"}, "Resources": [{"Type": "vrzel", "ID": "s", "Link": "Shared Packages/)" +
				Id + "/" + Id + R"(.vrzel"},
			{"Type": "png", "ID": "img", "Link": "Shared Packages/)" +
				Id + "/" + Preview + R"("}]})");
		if (bJpeg)
			WriteJpeg(Folder + Preview, Width, Height);
		else
			WritePng(Folder + Preview, Width, Height);
	}

	// One catalog "c1" listing Ids, each a package with a PNG preview.
	static void WriteShowRoom(const std::vector<std::string>& Ids)
	{
		WriteFolderList(R"({"Path": "c1"})");
		std::string List;
		for (const std::string& Id : Ids)
		{
			// Joins the ids as JSON strings: p1 and p2 give "p1", "p2" without a trailing comma.
			List += (List.empty() ? "\"" : ", \"") + Id + "\"";
			WritePackage(Id, 8, 4);
		}
		Write(CatalogFile("c1"), R"({"GUID": "c1", "Title": "First", "Packages": [)" + List + "]}");
	}

	// The level as the HUD's way back to the showroom opens it.
	UQuarelShowRoomWidget* OpenShowRoom()
	{
		// Options of the same form as the viewer's own; the scene named here is not written by the
		// fixture.
		OpenLevel(TEXT("scene=\"h\" -ShowRoomMode"));
		UQuarelShowRoomWidget* Browser = HUD() ? HUD()->GetShowRoomWidget() : nullptr;
		// An EXPECT because ASSERT cannot be used in a function returning a value. The result may
		// be null, so callers assert it before use.
		EXPECT_TRUE(Browser && Browser->IsInViewport());
		return Browser;
	}

	static UQuarelShowRoomWidgetElement* Tile(UQuarelShowRoomWidget* Browser, const TCHAR* Id)
	{
		// The map holds weak pointers: null comes back for an id without a tile and also for a
		// tile that is already gone.
		const TWeakObjectPtr<UQuarelShowRoomWidgetElement>* Found = Browser->PackageTiles.Find(Id);
		return Found ? Found->Get() : nullptr;
	}

	// "(column,row)" of every grid cell in child order, plus tile marked "+".
	static std::string Cells(UQuarelShowRoomWidget* Browser)
	{
		std::string Out;
		for (UPanelSlot* Slot : Browser->ModelsContainer->GetSlots())
		{
			const UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Slot);
			// The mark comes before its cell: a plus tile followed by one package gives
			// "+(0,0)(1,0)".
			if (Slot->Content == Browser->GetPlusButtonOverlay()) Out += "+";
			Out += "(" + std::to_string(Cell->GetColumn()) + "," + std::to_string(Cell->GetRow()) + ")";
		}
		return Out;
	}

	static void Tap(UWidget* Widget)
	{
		FWidgetInput::TouchPress(Widget, FVector2D(5.0f, 5.0f));
		FWidgetInput::TouchRelease(Widget, FVector2D(5.0f, 5.0f));
	}

	// Frames of 1/60 s.
	static int32 Frames(float Seconds) { return static_cast<int32>(Seconds * 60.0f + 0.5f); }

	// Counts recorded openings. The one made by OpenShowRoom is not among them: tests expect 0
	// right after it.
	int32 LevelOpenCount() const { return FEngineRecord::Get().LevelOpens.Num(); }
	FString LastLevelOptions() const
	{
		const TArray<FRecordedLevelOpen>& Opens = FEngineRecord::Get().LevelOpens;
		// Last() needs an element, so an empty record gives an empty string.
		return Opens.Num() ? Opens.Last().Options : FString();
	}
};
