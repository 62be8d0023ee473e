# The DLL, its import library, the headers, and the package for find_package(zorutil).
include(CMakePackageConfigHelpers)

install(TARGETS zorutil EXPORT zorutil RUNTIME DESTINATION bin ARCHIVE DESTINATION lib)
install(DIRECTORY include/zorutil DESTINATION include)
install(EXPORT zorutil NAMESPACE zorutil:: FILE zorutilConfig.cmake DESTINATION lib/cmake/zorutil)

write_basic_package_version_file(zorutilConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zorutilConfigVersion.cmake DESTINATION lib/cmake/zorutil)
