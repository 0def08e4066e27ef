# Downloads and the local promotion server.
# The tests start cpp-httplib servers of their own on loopback, and test the promotion server, whose
# sources live with the executable. The test target is made after this file is read, hence the deferral.
function(woolvale_net_test_setup)
  if(TARGET woolvale_tests)
    file(GLOB PROMO_SERVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/PromoServer*.cpp)
    target_sources(woolvale_tests PRIVATE ${PROMO_SERVER_SOURCES})
    target_link_libraries(woolvale_tests PRIVATE PkgConfig::HTTPLIB)
  endif()
  # The download benchmark serves itself over loopback too.
  if(TARGET woolvale_bench)
    target_link_libraries(woolvale_bench PRIVATE PkgConfig::HTTPLIB)
  endif()
endfunction()
cmake_language(DEFER CALL woolvale_net_test_setup)
