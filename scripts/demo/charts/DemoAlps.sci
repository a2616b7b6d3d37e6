AreaName = Alps demo (44-50 N, 6-16 E)
ChartVersion = 1
Location = DemoAlps
Vendor = Quarven
