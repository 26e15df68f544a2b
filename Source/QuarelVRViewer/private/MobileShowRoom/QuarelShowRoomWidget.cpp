/*
 * Builds the package grid, keeps the selected display mode and turns a click on a tile into a
 * level load. NativeConstruct creates the popup, reads the catalogs, fills the grid and restores
 * the mode, in that order, since each tile is given the popup and the data path. Clicks come back
 * through ApplyModel, which finds the record in PackagesData and passes its scene path on to
 * LoadNewModel. Deletions come from the popup through DeleteModelAction, which changes the stored
 * catalog before the grid. FillData places the grid's children by index and has to run after they
 * change.
 */
#include "MobileShowRoom/QuarelShowRoomWidget.h"

#include "Components/Button.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Engine/UserInterfaceSettings.h"
#include "GUI/QuarelMessageBox.h"
#include "GameFramework/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "MobileShowRoom/QuarelShowRoomHoverWidget.h"
#include "MobileShowRoom/QuarelShowRoomWidgetElement.h"
#include "MobileShowRoom/ShowRoomBrowserRules.h"
#include "MobileShowRoom/ShowRoomFiles.h"
#include "QuarelHUD.h"
#include "QuarelViewerGameState.h"
#include "Textures/Texture2D.h"
#include "UObject/ConstructorHelpers.h"
#include "World/Engine.h"
#include "World/World.h"

DEFINE_UCLASS(UQuarelShowRoomWidget)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, ApplyModel)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, DeleteModelAction)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, LoadNewModel)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, OnARModeButtonPressed)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, OnMobile3DModeButtonPressed)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, OnMobileVRModeButtonPressed)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, ShowExtraModels)
DEFINE_UFUNCTION(UQuarelShowRoomWidget, XWarningPressed)

namespace
{
const FLinearColor Orange(0.991102f, 0.3324523f, 0.049707f, 1.0f);
constexpr float LoadDelaySeconds = 1.0f;

AQuarelViewerGameState* ViewerGameState(const UWorld* World)
{
	return World ? World->GetGameState<AQuarelViewerGameState>() : nullptr;
}

// Null when there is no world, no player yet, or a HUD of another class; callers check for it.
AQuarelHUD* ViewerHUD(const UWorld* World)
{
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	return Player ? Cast<AQuarelHUD>(Player->GetHUD()) : nullptr;
}

// The size is asked for only when the texture has platform data; otherwise it counts as 0 by 0.
FVector2D TextureSize(const UTexture2D* Texture)
{
	return Texture && Texture->PlatformData ? FVector2D(Texture->GetSizeX(), Texture->GetSizeY()) : FVector2D(0.0f, 0.0f);
}

// The scale follows the project's DPI curve for the current viewport size. Without a game viewport
// the curve is asked for a size of 0 by 0.
float ViewportDPIScale()
{
	FVector2D ViewportSize(0.0f, 0.0f);
	if (GEngine && GEngine->GameViewport) GEngine->GameViewport->GetViewportSize(ViewportSize);
	return GetDefault<UUserInterfaceSettings>()->GetDPIScaleBasedOnSize(
		FIntPoint(static_cast<int32>(ViewportSize.X), static_cast<int32>(ViewportSize.Y)));
}

FSlateBrush ImageBrush(UTexture2D* Texture, const FVector2D& Size, const FLinearColor& Tint)
{
	FSlateBrush Brush;
	Brush.SetResourceObject(Texture);
	Brush.ImageSize = Size;
	Brush.DrawAs = ESlateBrushDrawType::Image;
	Brush.Tiling = ESlateBrushTileType::NoTile;
	Brush.TintColor = FSlateColor(Tint);
	return Brush;
}
}

UQuarelShowRoomWidget::UQuarelShowRoomWidget()
{
	// Classes once per process; textures and the progress bar at every construction.
	static const TSubclassOf<UUserWidget> TileClass =
		ConstructorHelpers::FClassFinder<UUserWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelMobileShowRoomElementGUI")).Class;
	static const TSubclassOf<UUserWidget> WarningGUIClass =
		ConstructorHelpers::FClassFinder<UUserWidget>(TEXT("/Game/QuarelGUI/QuarelWarningGUI")).Class;
	static const TSubclassOf<UQuarelShowRoomHoverWidget> PopupClass =
		ConstructorHelpers::FClassFinder<UQuarelShowRoomHoverWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/MobileHoveredData")).Class;
	// The tile blueprint is loaded as a plain user widget and narrowed here. If it does not derive
	// from UQuarelShowRoomWidgetElement, ElementClass is null and GetAllPackages makes no package
	// tiles.
	UClass* Tile = *TileClass;
	ElementClass = Tile && Tile->IsChildOf(UQuarelShowRoomWidgetElement::StaticClass()) ? Tile : nullptr;
	WarningClass = WarningGUIClass;
	HoveredDataClass = PopupClass;
	static const TSubclassOf<UQuarelMessageBox> MessageClass =
		ConstructorHelpers::FClassFinder<UQuarelMessageBox>(TEXT("/Game/QuarelGUI/QuarelMessageBoxUI")).Class;
	MessageBoxClass = MessageClass;
	PlusIconTexture =
		ConstructorHelpers::FObjectFinder<UTexture2D>(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/plus_iconNormal.plus_iconNormal'")).Object;
	FrameTexture = ConstructorHelpers::FObjectFinder<UTexture2D>(TEXT("Texture2D'/Game/QuarelGUI/ButtonsForOptionGUI/Frame.Frame'")).Object;
	ProgressBarClass = ConstructorHelpers::FClassFinder<UUserWidget>(TEXT("/Game/QuarelGUI/MobileShowRoomElement/QuarelProgressBar")).Class;
}

// Runs once per widget and ahead of NativeConstruct, which already binds and styles the buttons
// found here. Children missing from the layout stay null, and the code that uses them checks for
// that.
void UQuarelShowRoomWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// The engine binds reflected widget properties to the layout's same-named children.
	ModelsContainer = Cast<UUniformGridPanel>(GetWidgetFromName(TEXT("ModelsContainer")));
	ModelsBox = Cast<UScrollBox>(GetWidgetFromName(TEXT("ModelsBox")));
	ARModeButton = Cast<UButton>(GetWidgetFromName(TEXT("ARModeButton")));
	Mobile3DModeButton = Cast<UButton>(GetWidgetFromName(TEXT("Mobile3DModeButton")));
	MobileVRModeButton = Cast<UButton>(GetWidgetFromName(TEXT("MobileVRModeButton")));
	ARModeButtonText = Cast<UTextBlock>(GetWidgetFromName(TEXT("ARModeButtonText")));
	Mobile3DModeButtonText = Cast<UTextBlock>(GetWidgetFromName(TEXT("Mobile3DModeButtonText")));
	MobileVRModeButtonText = Cast<UTextBlock>(GetWidgetFromName(TEXT("MobileVRModeButtonText")));
}

void UQuarelShowRoomWidget::NativeConstruct()
{
	Super::NativeConstruct();
	UWorld* World = GetWorld();

	// NativeConstruct can run again when the widget returns to the screen, while its bindings live
	// on. The check on each button keeps a handler from being bound twice.
	if (ARModeButton && !ARModeButton->OnClicked.IsAlreadyBound(this, &UQuarelShowRoomWidget::OnARModeButtonPressed))
	{
		ARModeButton->OnClicked.AddDynamic(this, &UQuarelShowRoomWidget::OnARModeButtonPressed);
	}
	if (Mobile3DModeButton && !Mobile3DModeButton->OnClicked.IsAlreadyBound(this, &UQuarelShowRoomWidget::OnMobile3DModeButtonPressed))
	{
		Mobile3DModeButton->OnClicked.AddDynamic(this, &UQuarelShowRoomWidget::OnMobile3DModeButtonPressed);
	}
	if (MobileVRModeButton && !MobileVRModeButton->OnClicked.IsAlreadyBound(this, &UQuarelShowRoomWidget::OnMobileVRModeButtonPressed))
	{
		MobileVRModeButton->OnClicked.AddDynamic(this, &UQuarelShowRoomWidget::OnMobileVRModeButtonPressed);
	}
	ResetNavModeButtons();

	// The popup has to exist before GetAllPackages, which measures its preview area and hands it
	// to every tile. Its delete button reaches this widget through the delegate bound on the next
	// line.
	MobileHoveredData = World ? CreateWidget<UQuarelShowRoomHoverWidget>(World, *HoveredDataClass) : nullptr;
	if (MobileHoveredData) MobileHoveredData->DeletePackageDelegate.BindUObject(this, &UQuarelShowRoomWidget::DeleteModelAction);

	// Fills Catalogs and ShowRoomPath, both of which GetAllPackages reads, so the two calls cannot
	// be swapped.
	ShowAvailableCatalogs();
	GetAllPackages();

	NavMode = ENavigationMode::eNone;
	AQuarelHUD* HUD = ViewerHUD(World);
	// Without a HUD the restored mode is eNone. 3D mode is activated first as the default, so
	// eNone, or another mode not tested below, leaves the 3D button selected.
	const ENavigationMode Restored = HUD ? HUD->GetPrevNavMode() : NavMode;
	Activate3DMode();
	if (Restored == ENavigationMode::eAR)
		ActivateARMode();
	else if (Restored == ENavigationMode::eMobile)
		Activate3DMode();
	else if (Restored == ENavigationMode::eVRMobile)
		ActivateVRMode();

	ProgressBarWidget = World ? CreateWidget<UUserWidget>(World, *ProgressBarClass) : nullptr;
	Warning = World ? CreateWidget<UUserWidget>(World, *WarningClass) : nullptr;

	if (APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr)
	{
		// The game and the widgets both receive input. No widget is given focus, the mouse is not
		// locked to the viewport, and the cursor stays visible while a button is held.
		FInputModeGameAndUI Mode;
		Mode.SetWidgetToFocus(nullptr).SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
		Mode.SetHideCursorDuringCapture(false);
		Player->SetInputMode(Mode);
	}
}

// Starts with a new store each time. Without a catalog or a game state it returns early, so no
// active catalog is set in the store and ShowRoomPath keeps its value.
void UQuarelShowRoomWidget::ShowAvailableCatalogs()
{
	CatalogStore = std::make_unique<QuarelMobShowRoomCatalog>();
	AQuarelViewerGameState* GameState = ViewerGameState(GetWorld());
	CatalogStore->GameState = GameState;
	Catalogs = CatalogStore->GetCatalogs();
	if (Catalogs.Num() == 0 || !GameState) return;
	ShowRoomPath = GameState->GetDataDirectory() + TEXT("/");
	if (ModelsBox) ModelsBox->SetVisibility(ESlateVisibility::Visible);
	// Element 0 of Catalogs and element 0 of CatalogPaths are taken to be the same catalog, so the
	// two lists have to stay parallel.
	ActiveCatalog = Catalogs[0];
	CatalogStore->SetActiveCatalog(ActiveCatalog);
	// The file it was read from: a copied folder may hold a catalog of the same GUID.
	CatalogStore->SetActiveCatalogPath(CatalogStore->CatalogPaths[0]);
}

// Rebuilds the whole grid from the first catalog. The plus tile is added right after the clearing,
// which gives it index 0 and so the first cell. With no catalog it stays the only tile.
void UQuarelShowRoomWidget::GetAllPackages()
{
	DeletePackages();
	AddPlusButton();
	if (Catalogs.Num() == 0) return;
	ActiveCatalog = Catalogs[0];
	UWorld* World = GetWorld();
	// Worked out once for the whole batch from the popup's preview area and the DPI scale, as the
	// popup shows the same texture as the tile.
	const FIntPoint PreviewMaxSize =
		ShowRoomBrowserRules::PreviewMaxSize(MobileHoveredData ? MobileHoveredData->GetPreviewArea() : FVector2D(0.0f, 0.0f), ViewportDPIScale());
	for (const FString& Id : ActiveCatalog.Packages)
	{
		UQuarelShowRoomWidgetElement* Tile = World ? CreateWidget<UQuarelShowRoomWidgetElement>(World, *ElementClass) : nullptr;
		if (!Tile) continue;
		// An id that would leave the data directory names no file: the tile reads as empty.
		Tile->SetModelPath(QuarelShowRoomPackage::PackageFilePath(ShowRoomPath, Id));
		Tile->HoveredWidget = MobileHoveredData;
		Tile->ShowRoomPath = ShowRoomPath;
		Tile->PreviewMaxSize = PreviewMaxSize;
		Tile->OnModelClicked.AddDynamic(this, &UQuarelShowRoomWidget::ApplyModel);
		// Entering the grid can construct the tile, and that reads its package file. The path is
		// therefore set first; the tile reads the file once and would keep the record of a wrong
		// path.
		if (ModelsContainer) ModelsContainer->AddChildToUniformGrid(Tile);
		// If the catalog lists an id twice, both tiles stand in the grid but the map keeps only
		// the later one.
		PackageTiles.Add(Id, Tile);
		PackagesData.Add(Tile->GetPackageData());
	}
	FillData();
}

void UQuarelShowRoomWidget::FinishPreviews()
{
	const TArray<UWidget*> Children = ModelsContainer ? ModelsContainer->GetAllChildren() : TArray<UWidget*>();
	for (UWidget* Child : Children)
	{
		// The cast skips the plus tile, which is a plain overlay among the same children.
		if (UQuarelShowRoomWidgetElement* Tile = Cast<UQuarelShowRoomWidgetElement>(Child)) Tile->FinishPreview();
	}
}

// Clears only the grid and the lists kept beside it. The catalog and the package files are not
// touched; removing a package for good goes through DeleteModelAction.
void UQuarelShowRoomWidget::DeletePackages()
{
	if (ModelsContainer) ModelsContainer->ClearChildren();
	PackagesData.Empty();
	PackageTiles.Empty();
}

// Built in code as an overlay holding a button and a caption. Each call makes new objects, so the
// grid has to be cleared first or it would hold two plus tiles.
void UQuarelShowRoomWidget::AddPlusButton()
{
	PlusButtonOverlay = NewObject<UOverlay>(this);
	PlusButton = NewObject<UButton>(this);
	UTextBlock* Caption = NewObject<UTextBlock>(this);

	const FVector2D IconSize = TextureSize(PlusIconTexture);
	FButtonStyle Style;
	Style.SetNormal(ImageBrush(PlusIconTexture, IconSize, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)));
	Style.SetHovered(ImageBrush(PlusIconTexture, IconSize, Orange));
	Style.SetPressed(ImageBrush(PlusIconTexture, IconSize, Orange));
	Style.SetDisabled(ImageBrush(PlusIconTexture, IconSize, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f)));
	PlusButton->SetStyle(Style);
	PlusButton->OnClicked.AddDynamic(this, &UQuarelShowRoomWidget::ShowExtraModels);
	if (UOverlaySlot* ButtonSlot = PlusButtonOverlay->AddChildToOverlay(PlusButton))
	{
		ButtonSlot->SetHorizontalAlignment(HAlign_Fill);
		ButtonSlot->SetVerticalAlignment(VAlign_Fill);
	}

	Caption->SetText(FText::FromString(TEXT("Add 3D Model")));
	Caption->SetJustification(ETextJustify::Center);
	FSlateFontInfo CaptionFont = Caption->GetFont();
	CaptionFont.Size = 30;
	Caption->SetFont(CaptionFont);
	// An overlay paints later children on top, so the caption is added after the button to stay
	// readable over the icon.
	if (UOverlaySlot* CaptionSlot = PlusButtonOverlay->AddChildToOverlay(Caption))
	{
		CaptionSlot->SetHorizontalAlignment(HAlign_Fill);
		CaptionSlot->SetVerticalAlignment(VAlign_Bottom);
		CaptionSlot->SetPadding(FMargin(0.0f, 0.0f, 0.0f, 15.0f));
	}

	if (!ModelsContainer) return;
	if (UUniformGridSlot* Cell = ModelsContainer->AddChildToUniformGrid(PlusButtonOverlay))
	{
		Cell->SetHorizontalAlignment(HAlign_Fill);
		Cell->SetVerticalAlignment(VAlign_Fill);
	}
}

// Gives each child the cell that belongs to its index. Removing a child shifts the later indexes
// down by one, so running this afterwards closes the gap. The column count is computed anew from
// the current DPI scale.
void UQuarelShowRoomWidget::FillData()
{
	if (!ModelsContainer) return;
	const int32 Columns = ShowRoomBrowserRules::ColumnCount(ViewportDPIScale());
	const TArray<UPanelSlot*>& Slots = ModelsContainer->GetSlots();
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		UUniformGridSlot* Cell = Cast<UUniformGridSlot>(Slots[Index]);
		if (!Cell) continue;
		const FIntPoint Place = ShowRoomBrowserRules::Cell(Index, Columns);
		Cell->SetColumn(Place.X);
		Cell->SetRow(Place.Y);
	}
}

FButtonStyle UQuarelShowRoomWidget::ModeButtonStyle(bool bActive) const
{
	// The frame is drawn 25 units larger than its texture each way: a texture of 100 by 40 gives
	// 125 by 65. Without a texture only the 25 by 25 remain.
	const FVector2D Size = FrameTexture && FrameTexture->PlatformData ? TextureSize(FrameTexture) + FVector2D(25.0f, 25.0f) : FVector2D(25.0f, 25.0f);
	const FSlateBrush Brush = ImageBrush(FrameTexture, Size, bActive ? Orange : FLinearColor(0.0f, 0.0f, 0.0f, 1.0f));
	FButtonStyle Style;
	// All four states share one brush, so hovering or pressing does not change the look; only the
	// selected mode does.
	Style.SetNormal(Brush).SetHovered(Brush).SetPressed(Brush).SetDisabled(Brush);
	return Style;
}

void UQuarelShowRoomWidget::StyleModeButton(UButton* Button, UTextBlock* Caption, bool bActive)
{
	if (Button) Button->SetStyle(ModeButtonStyle(bActive));
	// The caption takes ActiveColor, while the frame takes the constant Orange. They hold the same
	// value by default, so a new active color has to be set in both places.
	if (Caption) Caption->SetColorAndOpacity(FSlateColor(bActive ? ActiveColor : InactiveColor));
}

// Changes the looks only and leaves NavMode alone. The Activate methods call it first, so that one
// button at most is highlighted.
void UQuarelShowRoomWidget::ResetNavModeButtons()
{
	StyleModeButton(ARModeButton, ARModeButtonText, false);
	StyleModeButton(Mobile3DModeButton, Mobile3DModeButtonText, false);
	StyleModeButton(MobileVRModeButton, MobileVRModeButtonText, false);
}

// Selecting a mode loads nothing. NavMode is read when a tile is clicked, in ApplyModel.
void UQuarelShowRoomWidget::Activate3DMode()
{
	ResetNavModeButtons();
	NavMode = ENavigationMode::eMobile;
	StyleModeButton(Mobile3DModeButton, Mobile3DModeButtonText, true);
}

void UQuarelShowRoomWidget::ActivateARMode()
{
	ResetNavModeButtons();
	NavMode = ENavigationMode::eAR;
	StyleModeButton(ARModeButton, ARModeButtonText, true);
}

void UQuarelShowRoomWidget::ActivateVRMode()
{
	ResetNavModeButtons();
	StyleModeButton(MobileVRModeButton, MobileVRModeButtonText, true);
	NavMode = ENavigationMode::eVRMobile;
}

void UQuarelShowRoomWidget::XWarningPressed()
{
	Activate3DMode();
	if (ModelsBox) ModelsBox->SetVisibility(ESlateVisibility::Visible);
}

void UQuarelShowRoomWidget::ApplyModel(FString ModelID)
{
	// The HUD gets the selected mode before the package is looked up, so it is handed over even
	// when nothing opens below.
	if (AQuarelHUD* HUD = ViewerHUD(GetWorld())) HUD->SetNavMode(NavMode);
	// The id comes from the clicked tile's own record, so a comparison with case finds it. If
	// several records share an id, the first one is opened.
	const FPackageData* Package = PackagesData.FindByPredicate([&ModelID](const FPackageData& Data) { return Data.ID.Equals(ModelID); });
	if (!Package) return;
	// A package without a scene link, or with a link that would break the
	// quoted path in the level options, opens nothing.
	FString ScenePath;
	if (!ShowRoomBrowserRules::ScenePath(ShowRoomPath, *Package, ScenePath)) return;
	StartLoadingNewModel(ScenePath, ShowRoomBrowserRules::ModeSwitch(NavMode, bMiniShowRoom));
}

// The mini showroom loads at once. Otherwise the progress bar goes up first and the load follows
// after LoadDelaySeconds, which gives the bar time to be painted before loading starts.
void UQuarelShowRoomWidget::StartLoadingNewModel(const FString& FilePath, const FString& NavModeArg)
{
	if (bMiniShowRoom)
	{
		LoadNewModel(FilePath, NavModeArg);
		return;
	}
	UWorld* World = GetWorld();
	// A progress bar already in the viewport means that a load is waiting, so further clicks on
	// tiles are ignored.
	if (!ProgressBarWidget || !World || ProgressBarWidget->IsInViewport()) return;
	ProgressBarWidget->AddToViewport(0);
	FTimerHandle Unkept;
	// The handle is dropped because nothing cancels this timer. The delegate holds the widget
	// weakly and copies both strings, so the call is skipped if the widget is gone by then.
	World->GetTimerManager().SetTimer(
		Unkept, FTimerDelegate::CreateUObject(this, &UQuarelShowRoomWidget::LoadNewModel, FilePath, NavModeArg), LoadDelaySeconds, false);
}

void UQuarelShowRoomWidget::LoadNewModel(FString FilePath, FString NavModeArg)
{
	if (AQuarelViewerGameState* GameState = ViewerGameState(GetWorld()))
		GameState->LoadLevel(ShowRoomBrowserRules::LevelOptions(FilePath, NavModeArg));
}

void UQuarelShowRoomWidget::DeleteModelAction(FString GUID)
{
	// This text is what the user sees when there is no store, since the delete call that could
	// replace it is then not made.
	FString Problem = TEXT("no catalog is open");
	if (!CatalogStore || !CatalogStore->DeletePackageIDFromCatalog(GUID, &Problem))
	{
		// The catalog still lists the package: its tile stays.
		ShowProblem(TEXT("Package not deleted"), Problem);
		return;
	}
	// The map holds weak pointers, so the tile may be gone already. The catalog entry is removed
	// either way.
	const TWeakObjectPtr<UQuarelShowRoomWidgetElement>* Tile = PackageTiles.Find(GUID);
	if (Tile && Tile->IsValid() && ModelsContainer) ModelsContainer->RemoveChild(Tile->Get());
	UpdateCatalogs(GUID);
	FillData();
}

// The catalog is held twice: ActiveCatalog is refreshed from the store, and Catalogs[0] is edited
// here. GetAllPackages copies Catalogs[0] back over ActiveCatalog, so an id left there would bring
// the deleted tile back at the next rebuild.
void UQuarelShowRoomWidget::UpdateCatalogs(FString PackageID)
{
	if (CatalogStore) ActiveCatalog = CatalogStore->UpdateCatalog();
	// Element 0 is the active catalog, whatever GUID other catalogs carry.
	if (Catalogs.Num() > 0) Catalogs[0].Packages.Remove(PackageID); // FString == ignores case
}

void UQuarelShowRoomWidget::ShowProblem(const FString& Title, const FString& Text)
{
	ShowRoomFiles::Report(Title + TEXT(": ") + Text);
	// The box is created at the first problem and then reused. If its class was not found, the
	// report above is the only trace.
	if (!ProblemBox && *MessageBoxClass) ProblemBox = CreateWidget<UQuarelMessageBox>(GetWorld(), *MessageBoxClass);
	if (!ProblemBox) return;
	ProblemBox->Title = Title;
	ProblemBox->Text = Text;
	// A box that is still open gets the new title and text but is not shown a second time.
	if (!ProblemBox->IsInViewport()) ProblemBox->ShowWidget();
}

void UQuarelShowRoomWidget::ShowExtraModels()
{
	if (AQuarelViewerGameState* GameState = ViewerGameState(GetWorld()))
	{
		// The catalog is named before the dialog opens, so the game state already knows it when a
		// file is chosen.
		GameState->SetActiveCatalogGuid(ActiveCatalog.GUID);
		GameState->SelectFileDialog();
	}
	FillData();
}

void UQuarelShowRoomWidget::EnableMiniShowRoom(bool bEnable)
{
	if (bEnable)
	{
		// Taking out the plus tile moves each package tile down one index, and FillData then moves
		// them into the freed cells.
		if (ModelsContainer) ModelsContainer->RemoveChild(PlusButtonOverlay);
		FillData();
	}
	const TArray<UWidget*> Children = ModelsContainer ? ModelsContainer->GetAllChildren() : TArray<UWidget*>();
	for (UWidget* Child : Children)
	{
		// In mini mode a tile starts no hold timer, so it does not open the popup, and it lights
		// up when the pointer enters.
		if (UQuarelShowRoomWidgetElement* Tile = Cast<UQuarelShowRoomWidgetElement>(Child)) Tile->bMiniMode = bEnable;
	}
	bMiniShowRoom = bEnable;
	BlueprintEnableMiniShowRoom(bEnable);
}

UButton* UQuarelShowRoomWidget::GetCloseMinimodeButton()
{
	// Kept once found; while the layout has no such button, each call looks again.
	if (!CloseMinimode) CloseMinimode = Cast<UButton>(GetWidgetFromName(TEXT("CloseMinimodeButton")));
	return CloseMinimode;
}

// The close button is tested before the tiles and wins. After it comes the first hovered tile in
// grid order; the plus tile is not reported.
UWidget* UQuarelShowRoomWidget::GetHoveredElement()
{
	if (UButton* Close = GetCloseMinimodeButton(); Close && Close->IsHovered()) return Close;
	const TArray<UWidget*> Children = ModelsContainer ? ModelsContainer->GetAllChildren() : TArray<UWidget*>();
	for (UWidget* Child : Children)
	{
		if (Cast<UQuarelShowRoomWidgetElement>(Child) && Child->IsHovered()) return Child;
	}
	return nullptr;
}
