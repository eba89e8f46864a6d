# cmake -DDIR=<content folder> -DOUT=<list> -P ResourceDigests.cmake
# Writes "md5 relative-path" for every file under DIR, as the build machine reads it.
file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(text "")
foreach(f ${files})
  file(MD5 ${DIR}/${f} sum)
  string(APPEND text "${sum} ${f}\n")
endforeach()
file(WRITE ${OUT}.part "${text}")
file(RENAME ${OUT}.part ${OUT})
