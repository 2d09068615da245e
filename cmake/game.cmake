# The game: app, toolkit, ads, screens, rooms and mini-games, on top of the engine.
file(GLOB_RECURSE PELLMORE_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/toolkit/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.cpp
  ${CMAKE_SOURCE_DIR}/screens/*.cpp ${CMAKE_SOURCE_DIR}/rooms/*.cpp ${CMAKE_SOURCE_DIR}/minigames/*.cpp)
if(PELLMORE_GAME_SOURCES)
  add_library(game STATIC ${PELLMORE_GAME_SOURCES})
  target_include_directories(game PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(game PUBLIC engine)
endif()
