# The build compiles the files of each library and program a dozen at a
# time in one translation unit (CMake's unity build; SW_UNITY): the headers
# are read once per batch instead of once per file, which halves the build.
# Files of one target that share a translation unit must not define the
# same private name (an anonymous-namespace constant, a static helper, a
# `slot()` singleton accessor, a template specialisation after use). The
# files below do, with a file of their own target, and are compiled on
# their own. A new clash shows as a "redefinition" error in a Unity/*.cxx
# file: give the name a unique spelling or add the file here.
set(SW_UNITY_ALONE
  src/driver/LintSession.cpp
  src/driver/MonkeyChecks.cpp
  src/driver/Script.cpp
  src/game/battle/dialogs/SetupLayer.cpp
  src/game/battle/hud/NextWaveCall.cpp
  src/game/battle/map/MapReader.cpp
  src/game/battle/scene/MainGameLayer.cpp
  src/game/battle/snapshot/SaveOrReadRunUtil.cpp
  src/game/battle/units/Actor.cpp
  src/game/battle/units/MyUnits.cpp
  src/game/battle/units/UnitFactory.cpp
  src/game/data/DataModel.cpp
  src/game/data/KeyString.cpp
  src/game/data/LevelXmlParse.cpp
  src/game/data/ModelDump.cpp
  src/game/data/Purchase.cpp
  src/game/online/ConfigureUtil.cpp
  src/game/online/FeedbackDb.cpp
  src/game/online/MessageUtil.cpp
  src/game/online/UserLogUtil.cpp
  src/game/persistence/DbStatement.cpp
  src/game/persistence/MyDbUtil.cpp
  src/game/persistence/MyDbUtilRunning.cpp
  src/game/records/StoredFields.cpp
  src/game/screens/OnlineScreenDump.cpp
  src/game/screens/choose/ChooseGeneralLayer.cpp
  src/game/screens/choose/ChooseSoliderLayer.cpp
  src/game/screens/equipment/EquipListViewDelegate.cpp
  src/game/screens/equipment/EquipmentLayer.cpp
  src/game/screens/feedback/FeedbackSubReLayer.cpp
  src/game/screens/feedback/MyFeedbackLayer.cpp
  src/game/screens/help/AboutLayer.cpp
  src/game/screens/menu/MenuLayer.cpp
  src/game/screens/rank/ContentDelegate.cpp
  src/game/screens/rank/MengDialog.cpp
  src/game/screens/rank/RankLayer.cpp
  src/game/screens/shop/ShopLayer.cpp
  src/game/screens/shop/ShopListViewDelegate.cpp
  src/game/screens/welcome/WelcomeLayer.cpp
  src/game/shell/UtilNavigation.cpp
  tools/assetgen/Checker.cpp
  tools/assetgen/SoundSynth.cpp
  tools/assetgen/UiPainter.cpp
  tools/assetgen/UnitPainter.cpp
)

# Source-file properties belong to a directory: set them in every
# directory of the build, once all have been added.
function(sw_unity_alone)
  set(_dirs ${PROJECT_SOURCE_DIR})
  set(_todo ${PROJECT_SOURCE_DIR})
  while(_todo)
    list(POP_FRONT _todo _d)
    get_property(_sub DIRECTORY ${_d} PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_sub})
    list(APPEND _todo ${_sub})
  endwhile()
  list(TRANSFORM SW_UNITY_ALONE PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _files)
  set_source_files_properties(${_files} DIRECTORY ${_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
