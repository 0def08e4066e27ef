# Cross-promotion: local promotion reply files are read only in development builds (all but Release).
target_compile_definitions(woolvale_game PRIVATE WOOLVALE_DEVELOPMENT_BUILD=$<IF:$<CONFIG:Release>,0,1>)
