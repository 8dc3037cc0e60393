# Build settings: values fixed by the build (keys, hosts, default passwords). They reach the code
# through the generated header kelp/BuildSettings.h and are never logged or shown.
# Override any of them on the cmake command line, e.g. -DKELP_SETTINGS_AES_KEY=...

set(KELP_SETTINGS_AES_KEY "kelp-settings-store-aes-key-0001" CACHE STRING "AES-256 key of the settings store (32 bytes)")
set(KELP_ANALYTICS_KEY "kelp-desktop-analytics" CACHE STRING "Application key of the analytics SDK")
set(KELP_PLAZA_HOST "127.0.0.1" CACHE STRING "Built-in plaza / load-balancer host")
set(KELP_PLAZA_PORT "8300" CACHE STRING "Built-in plaza / load-balancer port")
set(KELP_RECHARGE_HOST "127.0.0.1" CACHE STRING "Host of the recharge pages")
set(KELP_HOST_ACCOUNT_PASSWORD_SUFFIX "kelp" CACHE STRING "Password suffix of host-account logins")
set(KELP_DEFAULT_BANK_PASSWORD "123456" CACHE STRING "Bank password given to new registrations")
set(KELP_PACKAGE_NAME "org.kelp.fishing" CACHE STRING "Package name the device profile reports")
set(KELP_VERSION_CODE "1" CACHE STRING "Version code the device profile reports")

# Generated resources (paths, sheets, sounds) go to the build tree, authored ones stay in assets/.
set(KELP_GENERATED_ASSETS_DIR ${CMAKE_BINARY_DIR}/assets)
set(KELP_AUTHORED_ASSETS_DIR ${PROJECT_SOURCE_DIR}/assets)

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in
  ${CMAKE_BINARY_DIR}/generated/kelp/BuildSettings.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
