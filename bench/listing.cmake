# Listing a directory of 5,000 pictures with their descriptions, as the
# Background dialogs do.
add_executable(listing_bench ${CMAKE_CURRENT_LIST_DIR}/listing_bench.cpp)
target_link_libraries(listing_bench PRIVATE purrl_picture benchmark::benchmark)
