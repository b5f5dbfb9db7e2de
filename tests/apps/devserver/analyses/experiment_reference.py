#!/usr/bin/env python3
"""Reference figures of the crafted A/B population in ExperimentTest.cpp, computed independently
of the backend: Python's statistics module for the normal distribution, Student's t by numeric
integration of its density, and the textbook formulas written out (Wilson, Newcombe, Welch,
Pearson's chi-square, the normal-mixture sequential test)."""
import math
from statistics import NormalDist, mean, variance

Z = NormalDist().inv_cdf(0.975)


def t_cdf(t, df, steps=20000):
    # Simpson's rule over the density from 0 to |t|.
    c = math.exp(math.lgamma((df + 1) / 2) - math.lgamma(df / 2)) / math.sqrt(df * math.pi)
    f = lambda x: c * (1 + x * x / df) ** (-(df + 1) / 2)
    a, b = 0.0, abs(t)
    h = (b - a) / steps
    s = f(a) + f(b) + sum((4 if i % 2 else 2) * f(a + i * h) for i in range(1, steps))
    half = s * h / 3
    return 0.5 + half if t >= 0 else 0.5 - half


def t_quantile(p, df):
    lo, hi = 0.0, 100.0
    for _ in range(80):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if t_cdf(mid, df) < p else (lo, mid)
    return (lo + hi) / 2


def wilson(k, n):
    p = k / n
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z / (1 + Z * Z / n) * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
    return max(0, centre - half), min(1, centre + half)


def always_valid(theta, v, tau2):
    half = math.sqrt(v * (v + tau2) / tau2 * (math.log((v + tau2) / v) - 2 * math.log(0.05)))
    lam = math.sqrt(v / (v + tau2)) * math.exp(tau2 * theta * theta / (2 * v * (v + tau2)))
    return theta - half, theta + half, min(1, 1 / lam)


def shares(ka, na, kb, nb):
    a, b = ka / na, kb / nb
    la, ua = wilson(ka, na)
    lb, ub = wilson(kb, nb)
    d = b - a
    low = d - math.sqrt((b - lb) ** 2 + (ua - a) ** 2)
    high = d + math.sqrt((ub - b) ** 2 + (a - la) ** 2)
    pooled = (ka + kb) / (na + nb)
    se = math.sqrt(pooled * (1 - pooled) * (1 / na + 1 / nb))
    p = 2 * (1 - NormalDist().cdf(abs(d) / se))
    va, vb = a * (1 - a) / na, b * (1 - b) / nb
    lift = b / a - 1
    sa, sb = (ua - la) / (2 * Z), (ub - lb) / (2 * Z)  # standard errors from the Wilson intervals
    lse = math.sqrt(sb * sb / a ** 2 + b * b * sa * sa / a ** 4)
    seq = always_valid(d, va + vb, 0.01 * pooled * (1 - pooled))
    print(f"shares {ka}/{na} vs {kb}/{nb}: diff {d:.10f} [{low:.10f}, {high:.10f}] p {p:.10f} "
          f"lift {lift:.10f} [{max(-1, lift - Z * lse):.10f}, {lift + Z * lse:.10f}] "
          f"always-valid [{max(-1, seq[0]):.10f}, {min(1, seq[1]):.10f}] p {seq[2]:.10f}")


def welch(xa, xb, name):
    ma, mb, va, vb = mean(xa), mean(xb), variance(xa), variance(xb)
    na, nb = len(xa), len(xb)
    ea, eb = va / na, vb / nb
    se = math.sqrt(ea + eb)
    df = (ea + eb) ** 2 / (ea ** 2 / (na - 1) + eb ** 2 / (nb - 1))
    q = t_quantile(0.975, df)
    d = mb - ma
    p = 2 * (1 - t_cdf(abs(d) / se, df))
    lift = mb / ma - 1
    lse = math.sqrt(eb / ma ** 2 + mb * mb * ea / ma ** 4)
    pooled = ((na - 1) * va + (nb - 1) * vb) / (na + nb - 2)
    seq = always_valid(d, ea + eb, 0.01 * pooled)
    print(f"{name}: control {ma:.10f} sample {mb:.10f} diff {d:.10f} [{d - q * se:.10f}, {d + q * se:.10f}] "
          f"df {df:.6f} p {p:.10f} lift {lift:.10f} [{max(-1, lift - q * lse):.10f}, {lift + q * lse:.10f}] "
          f"always-valid [{seq[0]:.10f}, {seq[1]:.10f}] p {seq[2]:.10f}")


def mean_interval(xs, name):
    m, s = mean(xs), math.sqrt(variance(xs))
    q = t_quantile(0.975, len(xs) - 1)
    print(f"{name}: mean {m:.10f} t interval [{max(0, m - q * s / math.sqrt(len(xs))):.10f}, "
          f"{m + q * s / math.sqrt(len(xs)):.10f}]")


# Retention on day 1: control 4 of 11 (one player installed 3 days ago counts), fast 6 of 10.
shares(4, 11, 6, 10)
# None of 10 back against 3 of 10: the lift's interval stays open.
shares(3, 10, 0, 10)
# Revenue over the first 7 days, of the players installed at least 7 days ago: control one payer
# of 1.00 among 10 (a payment on day 8 and a player installed 3 days ago are outside), fast two.
welch([1.0] + [0.0] * 9, [1.0, 1.0] + [0.0] * 8, "revenue_day7")
# Day 1: the player installed 3 days ago paid 5.00 on their install day.
welch([1.0, 5.0] + [0.0] * 9, [1.0, 1.0] + [0.0] * 8, "revenue_day1")
mean_interval([1.0] + [0.0] * 9, "one payer among ten")
# The split: 11, 10 and 30 players where equal shares were intended.
counts = [11, 10, 30]
expected = sum(counts) / len(counts)
chi = sum((c - expected) ** 2 / expected for c in counts)
print(f"split: chi-square {chi:.10f} p {math.exp(-chi / 2):.10f}")
