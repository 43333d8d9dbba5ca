// Keeps the folder's library non-empty in a build without the language layer (see
// CMakeLists.txt): the status form is then left out.
