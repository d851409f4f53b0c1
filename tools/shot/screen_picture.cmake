# One picture of the README: runs the host headless on the sample disks with a
# key script and draws the screen it ends on (OUT.png) or every screen of the
# run (OUT.gif). The keys stop at the screen wanted; when a change of the
# program moves that screen, the picture shows where the keys lead instead of
# breaking the build.
#   cmake -DHOST= -DSHOT= -DDISKS= -DWORK= -DKEYS= -DOUT= [-DFREE=] -P screen_picture.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c)
# A run to its end writes on the disks: it gets copies.
file(COPY ${DISKS}/disk1 ${DISKS}/disk2 DESTINATION ${WORK}/disks)
set(drive_c "C:=${WORK}/c")
if(FREE)
  string(APPEND drive_c ",free=${FREE}")
endif()
execute_process(
  COMMAND ${HOST} --headless --clock virtual --drive ${drive_c}
    --disk A:=${WORK}/disks/disk1,format=1.2M --disk A:=${WORK}/disks/disk2,format=1.2M
    --keys "${KEYS}" --screen-log ${WORK}/screens.jsonl
  WORKING_DIRECTORY ${WORK}
  OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${SHOT} ${WORK}/screens.jsonl ${OUT} RESULT_VARIABLE drawn)
if(NOT drawn EQUAL 0)
  message(FATAL_ERROR "tl5shot could not draw ${OUT}")
endif()
