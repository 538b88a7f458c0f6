-- The reference for `tessarine-admin reschedule` on the chain of
-- bench_schedule (schedule1-fresh.db): the same dates worked out by one
-- recursive CTE over the links (finish-start, lag in whole days, each task
-- keeping its length) and written by one UPDATE, in one transaction.
-- Usage: sqlite3 FILE < reschedule-cte.sql
BEGIN IMMEDIATE;
CREATE TEMP TABLE moved AS
WITH RECURSIVE walk(task, start, finish) AS (
    SELECT PKey, StartDate, DeliveryDate FROM Task WHERE PKey NOT IN (SELECT TaskKey FROM Predecessor)
    UNION ALL
    SELECT t.PKey,
           datetime(w.finish, printf('%+d days', CAST(rtrim(p.Lag, 'd') AS INTEGER))),
           datetime(w.finish, printf('%+d days', CAST(rtrim(p.Lag, 'd') AS INTEGER)),
                    printf('%+f days', julianday(t.DeliveryDate) - julianday(t.StartDate)))
    FROM walk w
    JOIN Predecessor p ON p.PredTask = w.task AND p.PredType = 1
    JOIN Task t ON t.PKey = p.TaskKey
)
SELECT task, start, finish FROM walk;
UPDATE Task SET StartDate = m.start, DeliveryDate = m.finish
FROM moved m
WHERE m.task = Task.PKey AND (Task.StartDate IS NOT m.start OR Task.DeliveryDate IS NOT m.finish);
SELECT changes() || ' tasks moved';
COMMIT;
