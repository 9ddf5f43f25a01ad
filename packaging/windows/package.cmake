# Makes the Windows packages from the built program: the zip's folder (the program, stripped,
# with its licence and README in Windows' line endings), the MSI that wixl makes of the same
# files, and the zip. Where the environment names a certificate, the program is signed before
# it is packed and the MSI once it is made.
#   cmake -DSETTINGS=FILE -DWORK=FOLDER -DOUT=FOLDER -P package.cmake
# SETTINGS is written by the configure (packaging/windows/CMakeLists.txt); the folders are made
# in WORK, the .msi and .zip in OUT. The environment:
#   BALLS_SIGN_CERTIFICATE  a PKCS#12 file (.pfx, .p12) with the code-signing certificate, its
#                           chain and its key
#   BALLS_SIGN_PASSWORD     that file's password
#   BALLS_SIGN_TIMESTAMP    an RFC 3161 time-stamping server's URL (optional), so that the
#                           signatures stay valid after the certificate expires
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})
set(stage ${WORK}/${PACKAGE})
set(msi_files ${WORK}/${PACKAGE}-msi)
set(msi ${OUT}/${PACKAGE}.msi)
set(zip ${OUT}/${PACKAGE}.zip)

# run COMMAND...: fails the build with the command's words where it fails.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(GET ARGN 0 tool)
    message(FATAL_ERROR "${tool} failed (${rc}): ${out}")
  endif()
endfunction()

# copy_text FROM TO: a text file with Windows' line endings, as Notepad and the like expect.
function(copy_text from to)
  file(READ ${from} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${to} "${text}")
endfunction()

# The signing, decided once and said in one line.
set(signing OFF)
if(DEFINED ENV{BALLS_SIGN_CERTIFICATE})
  if(NOT DEFINED ENV{BALLS_SIGN_PASSWORD})
    message(FATAL_ERROR "BALLS_SIGN_CERTIFICATE is set but not BALLS_SIGN_PASSWORD, its password")
  endif()
  if(NOT EXISTS "$ENV{BALLS_SIGN_CERTIFICATE}")
    message(FATAL_ERROR "BALLS_SIGN_CERTIFICATE: no file $ENV{BALLS_SIGN_CERTIFICATE}")
  endif()
  if(NOT OSSLSIGNCODE)
    message(FATAL_ERROR "BALLS_SIGN_CERTIFICATE is set, but there is no osslsigncode to sign with "
                        "(apt install osslsigncode, then configure again)")
  endif()
  set(signing ON)
  set(timestamp)
  set(by "")
  if(NOT "$ENV{BALLS_SIGN_TIMESTAMP}" STREQUAL "")
    set(timestamp -ts $ENV{BALLS_SIGN_TIMESTAMP})
    set(by ", time-stamped by $ENV{BALLS_SIGN_TIMESTAMP}")
  endif()
  message(STATUS "Signing Project1.exe and the MSI with $ENV{BALLS_SIGN_CERTIFICATE}${by}")
else()
  message(STATUS "Not signing Project1.exe and the MSI: no BALLS_SIGN_CERTIFICATE and "
                 "BALLS_SIGN_PASSWORD in the environment")
endif()

# sign FILE: signs it in place. The password reaches osslsigncode in a file only this user can
# read, not on its command line, which every user of the machine can see.
function(sign file)
  if(NOT signing)
    return()
  endif()
  set(private ${WORK}/signing)
  file(REMOVE_RECURSE ${private})
  file(MAKE_DIRECTORY ${private})
  file(CHMOD ${private} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  file(WRITE ${private}/password "$ENV{BALLS_SIGN_PASSWORD}")
  execute_process(
    COMMAND ${OSSLSIGNCODE} sign -pkcs12 $ENV{BALLS_SIGN_CERTIFICATE} -readpass ${private}/password
            -h sha256 -n "Balls on a table" -i https://ballsonatable.github.io/ ${timestamp}
            -in ${file} -out ${file}.signed
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(REMOVE_RECURSE ${private})
  if(NOT rc EQUAL 0)
    file(REMOVE ${file}.signed)
    message(FATAL_ERROR "osslsigncode could not sign ${file}: ${out}")
  endif()
  file(RENAME ${file}.signed ${file})
endfunction()

# The zip's folder. Symbols help no user, and are most of a static MinGW program's size.
file(REMOVE_RECURSE ${stage} ${msi_files})
file(MAKE_DIRECTORY ${stage} ${msi_files})
file(COPY_FILE ${EXE} ${stage}/Project1.exe)
if(STRIP)
  run(${STRIP} ${stage}/Project1.exe)
endif()
sign(${stage}/Project1.exe)
copy_text(${LICENSE} ${stage}/LICENSE.txt)
copy_text(${SOURCE_DIR}/README.txt ${stage}/README.txt)

# The MSI, of the same program and licence, with the .ico for its shortcut and entry. wixl
# writes no file version and gives HKMU the wrong number (4, where Windows Installer reads -1:
# the machine's registry or the user's, as the install is); msibuild puts both right.
file(COPY_FILE ${stage}/Project1.exe ${msi_files}/Project1.exe)
file(COPY_FILE ${stage}/LICENSE.txt ${msi_files}/LICENSE.txt)
file(COPY_FILE ${ICON} ${msi_files}/Project1.ico)
file(REMOVE ${msi})
execute_process(COMMAND ${WIXL} -a x64 -D Version=${VERSION} -D "Publisher=${PUBLISHER}"
                        -o ${msi} ${SOURCE_DIR}/balls.wxs
                WORKING_DIRECTORY ${msi_files} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "wixl failed (${rc}): ${out}")
endif()
run(${MSIBUILD} ${msi} -q
    "UPDATE `File` SET `Version` = '${FILE_VERSION}' WHERE `File` = 'Project1.exe'")
run(${MSIBUILD} ${msi} -q "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4")
sign(${msi})

file(REMOVE ${zip})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip ${PACKAGE}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not make ${zip}")
endif()
