# The game: app, toolkit, ads, screens, the house, the activities, the mini-games and what the
# game gives its hosts (host/), on top of the engine. app/main.cpp is the pellmore command's own (tools/).
file(GLOB_RECURSE PELLMORE_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/toolkit/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.cpp
  ${CMAKE_SOURCE_DIR}/screens/*.cpp ${CMAKE_SOURCE_DIR}/house/*.cpp
  ${CMAKE_SOURCE_DIR}/activities/*.cpp ${CMAKE_SOURCE_DIR}/minigames/*.cpp
  ${CMAKE_SOURCE_DIR}/host/*.cpp)
list(REMOVE_ITEM PELLMORE_GAME_SOURCES ${CMAKE_SOURCE_DIR}/app/main.cpp)
if(PELLMORE_GAME_SOURCES)
  add_library(game STATIC ${PELLMORE_GAME_SOURCES})
  target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(game PUBLIC engine)
endif()
