/*
 * Hands the type description of each framework component and asset kind to the registry, one call
 * per kind. The descriptions come from static Describe() functions, so no component or module has
 * to exist yet. The registry is passed in by the caller and the function keeps no state of its
 * own. A new kind needs both its header included here and its own Add line.
 */
#include "framework/framework_types.h"

#include "host/assets/type_registry.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "framework/core/startup_configurator.h"
#include "framework/input/single_pointer_runner_input_handler.h"
#include "framework/levels/level_service_locator.h"
#include "framework/levels/load_first_level_on_init.h"
#include "framework/levels/prefab_level_database.h"
#include "framework/levels/prefab_level_loader.h"
#include "framework/levels/progression_manager.h"
#include "framework/levels/scene_level_database.h"
#include "framework/levels/scene_level_loader.h"
#include "framework/presentation/debug_menu.h"
#include "framework/presentation/debug_menu_secret_trigger.h"
#include "framework/presentation/menu_manager.h"
#include "framework/presentation/splash_screen_config_module.h"
#include "framework/presentation/splash_screen_controller.h"
#include "framework/state_machine/state.h"
#include "framework/state_machine/state_machine.h"
#include "framework/utility/component_surrogates.h"
#include "framework/utility/destroy_on_init.h"
#include "framework/utility/trigger_event_adapter.h"
#include "framework/utility/two_way_tweener.h"

namespace Lumfield::Ostrel::Common {

void RegisterFrameworkTypes(host::TypeRegistry& types) {
    types.Add(EventBus::EventBusConfigModule::Describe());
    types.Add(ModuleManagement::ModuleRegistry::Describe());
    types.Add(Configuration::StartupConfigurator::Describe());
    // The preset has no include of its own: it comes with the configurator's header, so the two
    // lines depend on the same include.
    types.Add(Configuration::StartupConfigurationPreset::Describe());
    // Only the concrete handler is listed. Its base, SinglePointerInputHandler, is abstract and
    // has no Describe() to call.
    types.Add(Input::SinglePointerRunnerInputHandler::Describe());
    // Both database kinds are described here, but describing one does not make it active. That
    // happens later, when a database's second start-up pass registers it with LevelServiceLocator.
    types.Add(LevelManagement::Databases::PrefabLevelDatabase::Describe());
    types.Add(LevelManagement::Databases::SceneLevelDatabase::Describe());
    types.Add(LevelManagement::Loaders::PrefabLevelLoader::Describe());
    types.Add(LevelManagement::Loaders::SceneLevelLoader::Describe());
    types.Add(LevelManagement::LevelServiceLocator::Describe());
    types.Add(LevelManagement::ProgressionManager::Describe());
    types.Add(LevelManagement::LoadFirstLevelOnInit::Describe());
    // These two live beside Common, not inside it. The leading :: starts the lookup at the global
    // namespace, so a StateMachine namespace added under Common could not capture the name.
    types.Add(::Lumfield::Ostrel::StateMachine::State::Describe());
    types.Add(::Lumfield::Ostrel::StateMachine::StateMachine::Describe());
    types.Add(Utility::GlobalComponentSurrogate::Describe());
    types.Add(Utility::SceneComponentSurrogate::Describe());
    types.Add(Utility::DestroyOnInit::Describe());
    types.Add(Utility::TriggerEventAdapter::Describe());
    types.Add(DebugMenuSecretTrigger::Describe());
    types.Add(MenuManagement::MenuManager::Describe());
    types.Add(SplashScreen::SplashScreenController::Describe());
    types.Add(DebugMenu::Describe());
    types.Add(SplashScreen::SplashScreenConfigModule::Describe());
    types.Add(Utility::TwoWayTweener::Describe());
}

}  // namespace Lumfield::Ostrel::Common
