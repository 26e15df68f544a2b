/*
 * Turns a whole frame into a command by finding the parser for its id. The map is filled inside
 * the initializer of the static in Get, so a caller on another thread waits for the full registry
 * and cannot see a half-filled one.
 */
#include "Networking/QuarelNetworkCommandFactory.h"

#include "Networking/QuarelCharacterNetworkCommands.h"
#include "Networking/QuarelDisableKeyNetworkCommand.h"
#include "Networking/QuarelHideShowNetworkCommand.h"
#include "Networking/QuarelNetworkMessage.h"
#include "Networking/QuarelTransformNetworkCommand.h"

FQuarelNetworkCommandFactory* FQuarelNetworkCommandFactory::Get()
{
	// A function-local static: its first use is safe from any thread.
	static FQuarelNetworkCommandFactory* const Instance = [] {
		auto* Registry = new FQuarelNetworkCommandFactory();
		Registry->RegisterNetCmdFactories();
		return Registry;
	}();
	return Instance;
}

template <typename FactoryType>
void FQuarelNetworkCommandFactory::Register()
{
	// The key comes from the parser's own type, so registering a type twice replaces its entry.
	Factories.Add(FactoryType::NetCmdID(), TSharedPtr<IQuarelNetCmdFactory>(new FactoryType()));
}

void FQuarelNetworkCommandFactory::RegisterNetCmdFactories()
{
	Register<FQuarelNetCmdMoveCharacterFactory>();
	Register<FQuarelNetCmdRotateCharacterFactory>();
	Register<FQuarelNetCmdTransformFactory>();
	Register<FQuarelNetCmdHideShowFactory>();
	Register<FQuarelNetCmdDisableKeyFactory>();
}

TSharedPtr<IQuarelNetworkCommand> FQuarelNetworkCommandFactory::CreateCommandFromMessage(TArray<uint8>& Message)
{
	if (Message.Num() < QuarelNetworkMessage::HeaderSize) return nullptr;
	// Bytes 4 to 7 hold the id, hence the size check above: 65 00 00 00 in hex reads as 101.
	const int32 Id = QuarelNetworkMessage::ReadInt32(Message, 4);
	if (Id == -1) return nullptr;
	const TSharedPtr<IQuarelNetCmdFactory>* Factory = Factories.Find(Id);
	if (!Factory || !Factory->IsValid()) return nullptr;
	return TSharedPtr<IQuarelNetworkCommand>((*Factory)->CreateCommand(Message));
}
